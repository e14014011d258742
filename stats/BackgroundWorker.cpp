#include "stats/BackgroundThreads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
};

struct Jobs {
    std::mutex mutex;
    std::list<Job> running;

    // Ended threads are joined as new ones start, so the list stays short.
    void reapEnded()
    {
        for (auto it = running.begin(); it != running.end();) {
            if (it->ended->load()) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

    void joinAll()
    {
        for (;;) {
            std::list<Job> taken;
            {
                std::lock_guard lock(mutex);
                if (running.empty())
                    return;
                taken.swap(running);
            }
            for (Job& job : taken)
                job.thread.join();
        }
    }

    ~Jobs() { joinAll(); }
};

Jobs& jobs()
{
    static Jobs all;
    return all;
}

} // namespace

namespace BackgroundThreads {

void start(std::function<void()> job)
{
    Jobs& all = jobs();
    std::lock_guard lock(all.mutex);
    all.reapEnded();
    Job& added = all.running.emplace_back();
    added.thread = std::thread([job = std::move(job), ended = added.ended] {
        job();
        ended->store(true);
    });
}

void waitUntilIdle() { jobs().joinAll(); }

} // namespace BackgroundThreads
