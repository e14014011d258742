/*
 * Drives the main run loop through timers, delayed calls, posted work, idle calls and an outside
 * event source, and checks what ran, when and in which order. Most tests queue work on the shared
 * RunLoop::main() and then move Clock by hand with advance(), so long intervals cost no real
 * waiting. runUntil() is used where real time or another thread takes part; it serves the loop
 * until its condition holds or its timeout is over. Mode, queues and clock belong to the shared
 * loop and not to a test, so what one step sets stays in force for the next.
 */
#include "platform/foundation/RunLoop.h"
#include "tests/testkit/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace lumora;
using namespace std::chrono_literals;

TEST(Timer, FiresOneIntervalAfterSchedulingAndRepeatsUntilInvalidated)
{
    std::vector<double> ticks;
    const auto start = Clock::now();
    auto timer = Timer::scheduled(seconds(25), true, [&](Timer&) {
        ticks.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    });
    // This stops 0.1 s short of the first due time. The next advance brings the total to exactly
    // 75 s, so a tick due at the very end of an advance is included, and each callback must see
    // the clock at its own due time: 25, 50, 75.
    RunLoop::main().advance(seconds(24.9));
    EXPECT_TRUE(ticks.empty());
    RunLoop::main().advance(seconds(50.1));
    EXPECT_EQ(ticks, (std::vector<double>{25, 50, 75}));

    timer->invalidate();
    // A second invalidate on a dead timer must be harmless.
    timer->invalidate();
    RunLoop::main().advance(seconds(100));
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, OneShotInvalidatesItselfAndCallbackMayInvalidate)
{
    int oneShot = 0, selfStopping = 0;
    auto once = Timer::scheduled(seconds(1), false, [&](Timer&) { ++oneShot; });
    // The returned pointer is dropped, so the loop alone keeps this timer alive. Its second tick,
    // at 2 s, invalidates it from inside its own callback, and the remaining 8 s add nothing.
    Timer::scheduled(seconds(1), true, [&](Timer& t) {
        if (++selfStopping == 2)
            t.invalidate();
    });
    RunLoop::main().advance(seconds(10));
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(selfStopping, 2);
    EXPECT_FALSE(once->isValid());
    EXPECT_EQ(RunLoop::main().scheduledCount(), 0u);
}

TEST(Timer, KeepsItsTargetAliveUntilInvalidated)
{
    auto target = std::make_shared<int>(7);
    std::weak_ptr<int> watch = target;
    // The lambda copies the shared_ptr, so after target.reset() the callback holds the only strong
    // reference. As `timer` is still held below, invalidate() has to destroy the callback itself,
    // not wait for the timer to go.
    auto timer = Timer::scheduled(seconds(1), true, [target](Timer&) {});
    target.reset();
    EXPECT_FALSE(watch.expired());
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
}

TEST(Timer, EmptyingTheRunLoopFreesWhatItsCallbackOwns)
{
    struct Owner {
        std::shared_ptr<Timer> timer;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    // Owner holds the timer and the timer's callback holds Owner: a cycle that reference counts
    // alone cannot free. It is broken only if discardAll() releases the callback.
    owner->timer = Timer::scheduled(seconds(1), true, [owner](Timer&) {});
    owner.reset();
    RunLoop::main().discardAll();
    EXPECT_TRUE(watch.expired());
}

TEST(Timer, ModesDecideWhichTimersFireWhileTracking)
{
    int defaults = 0, commons = 0;
    Timer::scheduled(seconds(1), true, [&](Timer&) { ++defaults; }, RunLoopMode::Default);
    Timer::scheduled(seconds(1), true, [&](Timer&) { ++commons; }, RunLoopMode::Common);
    // Both timers come due at 1, 2 and 3 s, but under Tracking only the Common one is served,
    // which gives 0 and 3.
    RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
    RunLoop::main().advance(seconds(3));
    EXPECT_EQ(defaults, 0);
    EXPECT_EQ(commons, 3);
    RunLoop::main().setCurrentMode(RunLoopMode::Default);
    RunLoop::main().runPending(); // the late default tick fires once, missed ticks are skipped
    EXPECT_EQ(defaults, 1);
}

TEST(DelayedCall, RunsInOrderAndCanBeCancelledByTargetAndSelector)
{
    std::vector<std::string> calls;
    // Only the addresses of these two matter: they are the targets that cancelPerforms() matches.
    int a = 0, b = 0;
    auto& loop = RunLoop::main();
    loop.performAfter(seconds(2), &a, "later", [&] { calls.push_back("a-later"); });
    loop.performAfter(seconds(1), &a, "sooner", [&] { calls.push_back("a-sooner"); });
    loop.performAfter(seconds(1), &b, "sooner", [&] { calls.push_back("b-sooner"); });
    // Target and selector must both match: a's "later" and b's "sooner" stay. They then run by due
    // time, 1 s before 2 s, although "later" was queued first.
    loop.cancelPerforms(&a, "sooner");
    loop.advance(seconds(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"b-sooner", "a-later"}));

    loop.performAfter(seconds(1), &a, "x", [&] { calls.push_back("cancelled"); });
    // Without a selector, whatever waits for the target is cancelled.
    loop.cancelPerforms(&a);
    loop.advance(seconds(2));
    EXPECT_EQ(calls.size(), 2u);
}

// Work already posted runs before time moves; a stop met there, or at a timer on the way, leaves
// the clock at that moment and later timers unfired.
TEST(DelayedCall, AnAdvanceWithAStopEndsWhereItHeld)
{
    auto& loop = RunLoop::main();
    // In the first round the posted work sets `stop` before time moves, so 0 s pass. In the second
    // the timer at 1 s sets it, and the advance of 5 s ends there, before the call due at 2 s.
    for (const bool stopByPost : {true, false}) {
        SCOPED_TRACE(stopByPost ? "posted work" : "a timer");
        bool stop = false, later = false;
        if (stopByPost)
            loop.post([&] { stop = true; });
        loop.performAfter(seconds(1), &stop, "stop", [&] { stop = true; });
        loop.performAfter(seconds(2), &later, "later", [&] { later = true; });
        const Clock::TimePoint start = Clock::now();
        loop.advance(seconds(5), [&] { return stop; });
        EXPECT_EQ(Clock::now() - start, stopByPost ? seconds(0) : seconds(1));
        EXPECT_FALSE(later);
        // Calls still waiting capture this round's locals by reference, so they must be gone
        // before the round ends. Cancelling one that has already run does nothing.
        loop.cancelPerforms(&stop);
        loop.cancelPerforms(&later);
    }
}

TEST(DelayedCall, KeepsTargetAliveUntilItRuns)
{
    auto target = std::make_shared<std::string>("screen");
    std::weak_ptr<std::string> watch = target;
    std::string seen;
    RunLoop::main().performAfter<std::string>(seconds(0.1), target, "show",
                                              [&](std::string& s) { seen = s; });
    target.reset();
    EXPECT_FALSE(watch.expired());
    // The advance equals the delay, so a call due at the end moment runs, and the loop has let go
    // of the target by the time advance() returns.
    RunLoop::main().advance(seconds(0.1));
    EXPECT_EQ(seen, "screen");
    EXPECT_TRUE(watch.expired());
}

TEST(Post, RunsOnALaterTurnNeverInline)
{
    bool ran = false;
    RunLoop::main().post([&] { ran = true; });
    EXPECT_FALSE(ran);
    RunLoop::main().runPending();
    EXPECT_TRUE(ran);
}

TEST(Post, OtherThreadsHandWorkToTheMainLoopAsyncAndSync)
{
    // A default-constructed id stands for no thread, so it serves as "not run yet".
    std::thread::id ranOn;
    int syncResult = 0;
    std::thread worker([&] {
        RunLoop::main().postSync([&] { syncResult = 42; });
        RunLoop::main().post([&] { ranOn = std::this_thread::get_id(); });
    });
    // The loop has to be served before the join: a main thread blocked in join() could not run the
    // work that postSync() waits for.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ranOn != std::thread::id(); }));
    worker.join();
    EXPECT_EQ(syncResult, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The loop is the claiming thread's, whichever thread used it first; run in a fresh process, whose
// loop is not made yet.
TEST(MainLoop, BelongsToTheThreadThatClaimsItNotToItsFirstUser)
{
    const auto ended = lumora::testkit::runProgram(MAIN_LOOP_OWNER_PROBE, {}, std::chrono::seconds(30));
    // The status says something only about a program that exited by itself, so the test stops here
    // otherwise.
    ASSERT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 0);
}

TEST(Post, WaitsForALoopModeThatServesItAndKeepsItsOrder)
{
    std::vector<std::string> ran;
    auto& loop = RunLoop::main();
    loop.setCurrentMode(RunLoopMode::Tracking);
    loop.post([&] { ran.push_back("default 1"); }, RunLoopMode::Default);
    loop.post([&] { ran.push_back("common"); }, RunLoopMode::Common);
    // This task changes the mode in the middle of runPending(), after "default 1" was already
    // passed over.
    loop.post([&] {
        ran.push_back("back to default");
        loop.setCurrentMode(RunLoopMode::Default);
    }, RunLoopMode::Tracking);
    loop.post([&] { ran.push_back("default 2"); }, RunLoopMode::Default);
    loop.runPending();
    // The second default task waits behind the first, though the loop changed mode before it.
    EXPECT_EQ(ran, (std::vector<std::string>{"common", "back to default"}));
    loop.runPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"common", "back to default", "default 1", "default 2"}));

    loop.setCurrentMode(RunLoopMode::Tracking);
    bool dropped = false;
    loop.post([&] { dropped = true; }, RunLoopMode::Default);
    loop.runPending();
    // The task is held back by its mode, not yet run. discardAll() must drop such held work too,
    // or the return to Default would run it.
    loop.discardAll();
    loop.setCurrentMode(RunLoopMode::Default);
    loop.runPending();
    EXPECT_FALSE(dropped);
}

// Calls for an idle pass run after what is posted, one a pass, in order: a runUntil whose time one
// of them used up (a frame's, say) ends before the next. advance() runs those left.
TEST(WhenIdle, CallsRunOneAPassAfterPostedWork)
{
    auto& loop = RunLoop::main();
    std::vector<std::string> calls;
    int a = 0, b = 0;
    loop.performWhenIdle(&a, "first", [&] {
        calls.push_back("first");
        // Real time is spent here, because the timeout of runUntil() is not measured on the
        // hand-moved Clock.
        const auto end = std::chrono::steady_clock::now() + 30ms; // longer than the frame below
        while (std::chrono::steady_clock::now() < end) {
        }
    });
    loop.performWhenIdle(&b, "second", [&] { calls.push_back("second"); });
    loop.performWhenIdle(&a, "withdrawn", [&] { calls.push_back("withdrawn"); });
    loop.performWhenIdle(&b, "third", [&] { calls.push_back("third"); });
    loop.cancelPerforms(&a, "withdrawn");
    loop.post([&] { calls.push_back("posted"); });
    // One pass runs "posted" and then "first", whose 30 ms outlast the 20 ms timeout, so the wait
    // ends before a second idle call.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 20ms));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second"), 0) << "in the time used up";
    // The condition turns true at the third entry, "second", and is looked at again before the
    // next idle call, so "third" stays queued.
    EXPECT_TRUE(loop.runUntil([&] { return calls.size() > 2; }, 5s));
    EXPECT_EQ(calls, (std::vector<std::string>{"posted", "first", "second"})) << "one a pass";
    loop.runPending();
    EXPECT_EQ(calls.size(), 3u) << "runPending, a frame's own, runs none";
    loop.advance(seconds(0));
    EXPECT_EQ(calls.back(), "third");
}

TEST(RunUntil, IsReentrantFromAHandler)
{
    bool inner = false, outer = false;
    RunLoop::main().post([&] {
        RunLoop::main().post([&] { inner = true; });
        // The nested wait must serve the queue while the outer task is still on the stack;
        // otherwise `inner` could not become true.
        RunLoop::main().runUntil([&] { return inner; }, 1s);
        outer = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return outer; }, 1s));
}

TEST(RunUntil, GivesUpAfterItsRealTimeout)
{
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 20ms));
}

// Another library's loop: its events come from other threads, and the main loop waits in it.
TEST(ExternalEvents, AreServedAndWaitedOnWithTheLoopsOwnWork)
{
    std::mutex mutex;
    std::condition_variable signal;
    int ready = 0, served = 0;
    bool woken = false, flooding = false;
    // The loop uses three hooks: dispatchReady handles one event and returns whether there was
    // one, waitUntil sleeps until an event, a wake-up or the deadline, and wakeUp ends that sleep
    // from another thread.
    RunLoop::main().setExternalEvents({
        .dispatchReady = [&] {
            std::lock_guard lock(mutex);
            if (flooding)
                return true;
            if (ready == 0)
                return false;
            --ready;
            ++served;
            return true;
        },
        .waitUntil = [&](std::chrono::steady_clock::time_point deadline) {
            std::unique_lock lock(mutex);
            // The predicate covers spurious wake-ups, and `woken` remembers a wakeUp() that came
            // just before the wait began. It is cleared afterwards so that the next wait sleeps
            // again.
            signal.wait_until(lock, deadline, [&] { return ready > 0 || woken; });
            woken = false;
        },
        .wakeUp = [&] {
            std::lock_guard lock(mutex);
            woken = true;
            signal.notify_all();
        },
    });
    // This thread never touches RunLoop; only `signal` can end the loop's wait.
    std::thread source([&] {
        std::lock_guard lock(mutex);
        ++ready;
        signal.notify_all();
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return served == 1; }, std::chrono::seconds(5)));
    source.join();

    // A post from another thread ends the outside wait.
    bool ran = false;
    std::thread poster([&] { RunLoop::main().post([&] { ran = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, std::chrono::seconds(5)));
    poster.join();

    // Outside events that never stop do not hold a wait past its time.
    flooding = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20)));
    // The bound is far above the 20 ms asked for, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The hooks capture this test's locals by reference, so they must be taken out before it
    // returns.
    RunLoop::main().setExternalEvents({});
}

TEST(RealClock, TimersFireOnRealTime)
{
    Clock::useReal();
    int ticks = 0;
    Timer::scheduled(std::chrono::milliseconds(5), true, [&](Timer&) { ++ticks; });
    // Three ticks of 5 ms need about 15 ms of real time, well inside the 2 s.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ticks >= 3; }, 2s));
}

TEST(Clock, DecimalSecondsAddUpExactly)
{
    // The comparison has no tolerance: a decimal must give the same duration whether converted at
    // once or in parts, and the same size on both sides of zero.
    EXPECT_EQ(seconds(0.34) + seconds(0.01), seconds(0.35));
    EXPECT_EQ(seconds(-0.1), -seconds(0.1));
}
