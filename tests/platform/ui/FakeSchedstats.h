#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/archive/ScratchDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace lumora {

// A folder standing in for /proc, holding the run-queue figures (PID/task/TID/schedstat) of this
// program's thread and of the processes a test names, each of two threads; removed afterwards.
class FakeSchedstats {
public:
    const std::filesystem::path& root() const { return m_folder.path(); }

    void setLoopWait(Clock::Duration wait) { write(getpid(), gettid(), m_loop = wait); }
    void addLoopWait(Clock::Duration more) { setLoopWait(m_loop + more); }
    // The process's wait, the first of its threads waiting twice as long as the other.
    void setProcessWait(pid_t process, Clock::Duration wait)
    {
        m_processes[process] = wait;
        write(process, process, wait * 2 / 3);
        write(process, process + 1, wait - wait * 2 / 3);
    }
    void addProcessWait(pid_t process, Clock::Duration more) { setProcessWait(process, m_processes[process] + more); }
    void removeProcess(pid_t process)
    {
        m_processes.erase(process);
        std::filesystem::remove_all(root() / std::to_string(process));
    }

private:
    void write(pid_t process, pid_t thread, Clock::Duration wait) const
    {
        const auto folder = root() / std::to_string(process) / "task" / std::to_string(thread);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "schedstat") << "1500000 " << wait.count() << " 7\n";
    }

    ScratchDir m_folder;
    Clock::Duration m_loop{};
    std::map<pid_t, Clock::Duration> m_processes;
};

// Moves the manual clock on as advanceWithTurns does, the process's threads waiting for a core
// for `share` of the time.
inline void advanceWithTurnsWaiting(FakeSchedstats& proc, pid_t process, Clock::Duration by, double share)
{
    const auto end = Clock::now() + by;
    while (Clock::now() < end) {
        const auto next = std::min<Clock::Duration>(seconds(0.05), end - Clock::now());
        proc.addProcessWait(process, std::chrono::duration_cast<Clock::Duration>(next * share));
        RunLoop::main().runPending();
        RunLoop::main().advance(next);
    }
}

} // namespace lumora
