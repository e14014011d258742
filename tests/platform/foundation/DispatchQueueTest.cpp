/*
 * Checks that work handed to the queues runs in the right order, on the right thread and at the
 * right time. The tests run the main queue's work by driving RunLoop::main() with runUntil or
 * advance, while a serial queue works on a thread of its own. Results that cross threads are
 * therefore atomic or read after a sync.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lumora;
using namespace std::chrono_literals;

TEST(DispatchQueue, SerialQueueRunsInOrderOnItsOwnThread)
{
    auto queue = DispatchQueue::createSerial("test.serial");
    std::vector<int> order;
    std::thread::id ranOn;
    for (int i = 0; i < 100; ++i)
        queue->async([&, i] {
            order.push_back(i);
            ranOn = std::this_thread::get_id();
        });
    // The empty sync returns once the hundred calls queued before it have run, so order and ranOn
    // can then be read without a lock.
    queue->sync([] {});
    EXPECT_EQ(order.size(), 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(DispatchQueue, GlobalQueueRunsBlockingWorkSideBySideAndHandsBackToMain)
{
    // Two tasks that each wait for the other can only finish when they run at the same time.
    std::atomic<int> arrived{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i)
        DispatchQueue::global()->async([&] {
            ++arrived;
            while (arrived < 2)
                std::this_thread::yield();
            DispatchQueue::main()->async([&] { ++finished; });
        });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished == 2; }, 5s));
}

TEST(DispatchQueue, AfterWaitsOnThePlatformClock)
{
    auto queue = DispatchQueue::createSerial("test.after");
    std::atomic<bool> onSerial{false};
    bool onMain = false;
    DispatchQueue::main()->after(seconds(1.5), [&] { onMain = true; });
    queue->after(seconds(2), [&] { onSerial = true; });
    std::weak_ptr<DispatchQueue> watch = queue;
    queue.reset(); // kept alive by the pending call
    EXPECT_FALSE(watch.expired());

    // 1.4 s falls short of the 1.5 s delay, the next 0.1 s reaches it, and a further 0.5 s reaches
    // the 2 s one.
    RunLoop::main().advance(seconds(1.4));
    EXPECT_FALSE(onMain);
    RunLoop::main().advance(seconds(0.1));
    EXPECT_TRUE(onMain);
    RunLoop::main().advance(seconds(0.5));
    // The serial call runs on another thread, so it may finish slightly after the clock reaches
    // its time.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return onSerial.load(); }, 5s));
}

TEST(DispatchQueue, DestroyingASerialQueueFinishesItsWork)
{
    std::atomic<int> ran{0};
    {
        auto queue = DispatchQueue::createSerial("test.drain");
        for (int i = 0; i < 10; ++i)
            queue->async([&] { ++ran; });
    }
    EXPECT_EQ(ran, 10);
}
