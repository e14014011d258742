#include "platform/foundation/WriteRetry.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lumora::WriteRetry {
namespace {

// The write waiting for a file; `serial` tells a newer failure of the same file from it.
struct Entry {
    std::function<bool()> again;
    uint64_t serial = 0;
};

struct Waiting {
    std::mutex mutex;
    std::map<std::filesystem::path, Entry> files;
    uint64_t nextSerial = 0;
    WriteFailure failure = WriteFailure::OutOfSpace; // of the first failure, which is told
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
    WriteFailure failure;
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
        failure = w.failure;
    }
    if (tell)
        NotificationCenter::defaultCenter().postNotificationName(kStoredDataNotWrittenNotification, {},
                                                                 {{kWriteFailureKey, failure}});
}

// On the main loop: each waiting file is written again, outside the lock (a write reports here).
// A failure noted meanwhile, from any thread, replaced the entry tried: it stays waiting.
void tryAgain()
{
    Waiting& w = waitingFiles();
    std::map<std::filesystem::path, Entry> files;
    {
        std::lock_guard lock(w.mutex);
        w.dueAt.reset();
        files = w.files;
    }
    for (const auto& [file, tried] : files)
        if (tried.again()) {
            std::lock_guard lock(w.mutex);
            if (auto now = w.files.find(file); now != w.files.end() && now->second.serial == tried.serial)
                w.files.erase(now);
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
    const WriteFailure failure = lastWriteFailure(); // read before anything here can fail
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
    if (w.files.empty())
        w.failure = failure;
    w.files[file] = Entry{std::move(again), ++w.nextSerial};
    RunLoop::main().post(scheduleAndTell);
}

size_t waiting()
{
    Waiting& w = waitingFiles();
    std::lock_guard lock(w.mutex);
    return w.files.size();
}

bool waitingFor(const std::filesystem::path& file)
{
    Waiting& w = waitingFiles();
    std::lock_guard lock(w.mutex);
    return w.files.count(file) > 0;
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
