#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/RunLoop.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

namespace lumora {

// A pool that starts a thread whenever work arrives and none is idle, up to its limit. Each
// thread shares ownership, so a thread left running by a queue's destruction stays sound.
struct DispatchQueue::Workers : std::enable_shared_from_this<Workers> {
    size_t maxThreads;
    std::mutex mutex;
    std::condition_variable signal;
    std::deque<Task> tasks;
    std::vector<std::thread> threads;
    size_t idle = 0;
    bool stopping = false;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            signal.wait(lock, [&] { return stopping || !tasks.empty(); });
            --idle;
            if (tasks.empty())
                return; // stopping, and everything queued has run
            Task task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr; // release what it captured before waiting again
            lock.lock();
        }
    }

    void push(Task task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
            if (idle < tasks.size() && threads.size() < maxThreads)
                threads.emplace_back([self = shared_from_this()] { self->run(); });
        }
        signal.notify_one();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        signal.notify_all();
        for (auto& thread : threads) {
            // The last owner may be one of the queue's own tasks.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
    }
};

DispatchQueue::DispatchQueue(std::string label, size_t maxThreads) : m_label(std::move(label))
{
    if (maxThreads > 0) {
        m_workers = std::make_shared<Workers>();
        m_workers->maxThreads = maxThreads;
    }
}

DispatchQueue::~DispatchQueue()
{
    if (m_workers)
        m_workers->stop();
}

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    static auto* queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue("main", 0));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global()
{
    // Blocking work (synchronous requests) runs here, so the pool may grow well past the cores.
    static auto* queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue("global", 64));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label)
{
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), 1));
}

void DispatchQueue::async(Task task)
{
    if (m_workers)
        m_workers->push(std::move(task));
    else
        RunLoop::main().post(std::move(task));
}

void DispatchQueue::sync(const Task& task)
{
    if (!m_workers) {
        RunLoop::main().postSync(task);
        return;
    }
    std::promise<void> done;
    async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

void DispatchQueue::after(Clock::Duration delay, Task task)
{
    // The run loop keeps the timetable, and is touched only on the main thread.
    auto schedule = [self = shared_from_this(), delay, task = std::move(task)]() mutable {
        const void* target = self.get();
        RunLoop::main().performAfter(delay, target, "dispatchAfter",
                                     [self = std::move(self), task = std::move(task)]() mutable {
                                         if (self->m_workers)
                                             self->async(std::move(task));
                                         else
                                             task();
                                     });
    };
    if (RunLoop::isMainThread())
        schedule();
    else
        RunLoop::main().post(std::move(schedule));
}

} // namespace lumora
