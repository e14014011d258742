#include "stats/BackgroundWorker.h"

#include "platform/foundation/UserDefaults.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Job {
    std::function<void()> run;
    std::function<void()> instead;
};

// Never destroyed: the worker may still be inside a post (up to its time-out) when the process
// ends, and must find its state there.
struct Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    bool running = false; // a job is under way
    std::function<void()> runningInstead; // what keeps the running job's record should it be given up
    bool threadStarted = false;

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !waiting.empty(); });
            Job job = std::move(waiting.front());
            waiting.pop_front();
            running = true;
            runningInstead = std::move(job.instead);
            lock.unlock();
            job.run();
            job = {};
            lock.lock();
            running = false;
            runningInstead = {};
            changed.notify_all();
        }
    }
};

Worker& worker()
{
    static auto* one = new Worker;
    return *one;
}

// Gives up the jobs still waiting: their `instead` runs here, outside the lock.
void giveUp(std::deque<Job> jobs)
{
    for (auto& job : jobs)
        if (job.instead)
            job.instead();
}

} // namespace

namespace BackgroundWorker {

void start(std::function<void()> job, std::function<void()> instead)
{
    Worker& w = worker();
    std::deque<Job> dropped;
    {
        std::lock_guard lock(w.mutex);
        if (!w.threadStarted) {
            std::thread([&w] { w.loop(); }).detach();
            w.threadStarted = true;
        }
        while (w.waiting.size() >= kMostWaiting) {
            dropped.push_back(std::move(w.waiting.front()));
            w.waiting.pop_front();
        }
        w.waiting.push_back({std::move(job), std::move(instead)});
        w.changed.notify_all();
    }
    giveUp(std::move(dropped));
}

void waitUntilIdle()
{
    Worker& w = worker();
    std::unique_lock lock(w.mutex);
    w.changed.wait(lock, [&] { return w.waiting.empty() && !w.running; });
}

bool finish(std::chrono::milliseconds limit)
{
    Worker& w = worker();
    std::deque<Job> left;
    bool ended = false;
    {
        std::unique_lock lock(w.mutex);
        ended = w.changed.wait_for(lock, limit, [&] { return w.waiting.empty() && !w.running; });
        left.swap(w.waiting);
        // A post that still hangs is given up as well: its record is kept for the next launch.
        if (w.running && w.runningInstead)
            left.push_front({{}, std::exchange(w.runningInstead, {})});
        w.changed.notify_all();
    }
    giveUp(std::move(left));
    if (!ended)
        lumora::UserDefaults::standardUserDefaults().synchronize();
    return ended;
}

size_t pending()
{
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    return w.waiting.size() + (w.running ? 1 : 0);
}

} // namespace BackgroundWorker
