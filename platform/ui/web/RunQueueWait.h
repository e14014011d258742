#pragma once
#include "platform/foundation/Clock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace lumora {

// How long threads have waited on a run queue for a core, as Linux counts it for each thread (the
// second field of PROC/PID/task/TID/schedstat, in nanoseconds): time a process could have run and
// did not, which says nothing of what it does. The count grows as a thread that waited gets its
// core. The first time a figure is missing (a kernel that does not keep it, a process gone) the
// log says so, once for the reader.
class RunQueueWait {
public:
    explicit RunQueueWait(std::filesystem::path procRoot = "/proc") : m_root(std::move(procRoot)) {}

    // The reader the web views judge their pages with: this machine's /proc, unless a test has
    // put a folder of its own in its place.
    static RunQueueWait& forWebViews();
    // Reads from there from now on, and says again when a figure is missing.
    void readFrom(std::filesystem::path procRoot);

    // All the process's threads have waited, summed; empty where the figure is missing.
    std::optional<Clock::Duration> ofProcess(pid_t process) const;
    // One thread's wait (this program's main thread is the thread whose id is its process's).
    std::optional<Clock::Duration> ofThread(pid_t process, pid_t thread) const;

private:
    std::optional<Clock::Duration> read(const std::filesystem::path& schedstat) const;
    std::nullopt_t missing(const std::string& where) const;

    std::filesystem::path m_root;
    mutable bool m_saidMissing = false;
};

} // namespace lumora
