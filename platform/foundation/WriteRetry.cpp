#include "platform/foundation/WriteRetry.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lumora::WriteRetry {
namespace {

struct Waiting {
    std::mutex mutex;
    std::map<std::filesystem::path, std::function<bool()>> files;
    bool told = false;
    std::optional<Clock::TimePoint> dueAt; // of the next try, once asked for
};

Waiting& waitingFiles()
{
    static auto* one = new Waiting; // never destroyed: a late write may still report
    return *one;
}

void tryAgain();

// On the main loop, which alone schedules: asks for the next try unless one is due, and tells
// of the first failure. A try long overdue was dropped with the loop's calls: asked again.
void scheduleAndTell()
{
    Waiting& w = waitingFiles();
    bool tell = false;
    {
        std::lock_guard lock(w.mutex);
        if (w.files.empty())
            return;
        if (!w.dueAt || Clock::now() > *w.dueAt) {
            w.dueAt = Clock::now() + kInterval;
            RunLoop::main().cancelPerforms(&w);
            RunLoop::main().performAfter(kInterval, &w, "tryAgain", tryAgain, RunLoopMode::Common);
        }
        tell = !std::exchange(w.told, true);
    }
    if (tell)
        NotificationCenter::defaultCenter().postNotificationName(kStoredDataNotWrittenNotification);
}

// On the main loop: each waiting file is written again, outside the lock (a write reports here).
void tryAgain()
{
    Waiting& w = waitingFiles();
    std::map<std::filesystem::path, std::function<bool()>> files;
    {
        std::lock_guard lock(w.mutex);
        w.dueAt.reset();
        files = w.files;
    }
    for (const auto& [file, again] : files)
        if (again()) {
            std::lock_guard lock(w.mutex);
            w.files.erase(file);
        }
    std::lock_guard lock(w.mutex);
    if (w.files.empty())
        w.told = false;
    else
        RunLoop::main().post(scheduleAndTell);
}

} // namespace

void note(const std::filesystem::path& file, bool written, std::function<bool()> again)
{
    Waiting& w = waitingFiles();
    std::lock_guard lock(w.mutex);
    if (written) {
        if (w.files.erase(file) && w.files.empty())
            w.told = false;
        return;
    }
    if (!w.files.count(file))
        Log::write("cannot write " + file.string() + "; written again every " + std::to_string(kInterval.count())
                   + " s until it takes");
    w.files[file] = std::move(again);
    RunLoop::main().post(scheduleAndTell);
}

size_t waiting()
{
    Waiting& w = waitingFiles();
    std::lock_guard lock(w.mutex);
    return w.files.size();
}

void reset()
{
    Waiting& w = waitingFiles();
    std::lock_guard lock(w.mutex);
    w.files.clear();
    w.told = false;
    w.dueAt.reset();
    RunLoop::main().cancelPerforms(&w);
}

} // namespace lumora::WriteRetry
