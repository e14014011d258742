#pragma once
#include "platform/ui/web/RunQueueWait.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumora {

// One core of this machine crowded: busy loops at the ordinary priority run on it, and processes
// moved onto it at the lowest priority wait there for the core most of the time. The loops end
// with this object, whichever way the test goes; the processes moved stay where they are.
class CrowdedCore {
public:
    // The last core this test may use, so that a program kept off it still has the others.
    static int lastAllowedCore()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
            return -1;
        int last = -1;
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &allowed))
                last = core;
        return last;
    }

    CrowdedCore(int core, int loops) : m_core(core)
    {
        for (int loop = 0; loop < loops; ++loop) {
            const pid_t child = ::fork();
            if (child == 0) {
                const cpu_set_t only = cores(true);
                sched_setaffinity(0, sizeof only, &only);
                setpriority(PRIO_PROCESS, 0, 0);
                for (volatile unsigned long spin = 0;; spin = spin + 1) {
                }
            }
            if (child > 0)
                m_loops.push_back(child);
        }
    }
    ~CrowdedCore()
    {
        for (const pid_t loop : m_loops) {
            ::kill(loop, SIGKILL);
            ::waitpid(loop, nullptr, 0);
        }
    }
    CrowdedCore(const CrowdedCore&) = delete;
    CrowdedCore& operator=(const CrowdedCore&) = delete;

    size_t loops() const { return m_loops.size(); }

    // Every thread of the process onto the core, at the lowest priority (threads it starts
    // later take both from the thread that starts them).
    bool moveOnto(pid_t process) const { return eachThread(process, cores(true), 19); }
    // Every thread of the process onto the other cores, its priority as it was.
    bool keepOff(pid_t process) const { return eachThread(process, cores(false), std::nullopt); }

    // What the process's threads have waited for a core so far, in seconds, as the program reads it.
    static double runQueueWait(pid_t process) { return seconds(lumora::RunQueueWait().ofProcess(process)); }
    // The same for the process's main thread alone.
    static double mainThreadRunQueueWait(pid_t process)
    {
        return seconds(lumora::RunQueueWait().ofThread(process, process));
    }

    // Whether every thread of the process has stopped (a thread takes its stop once it gets a
    // core: on the crowded one that may take a while).
    static bool allStopped(pid_t process)
    {
        bool all = true;
        std::error_code gone;
        for (const auto& thread :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", gone)) {
            std::string stat;
            std::getline(std::ifstream(thread.path() / "stat"), stat);
            const auto nameEnd = stat.rfind(')');
            all = all && nameEnd != std::string::npos && stat.size() > nameEnd + 2 &&
                  (stat[nameEnd + 2] == 'T' || stat[nameEnd + 2] == 't');
        }
        return all && !gone;
    }

private:
    static double seconds(std::optional<lumora::Clock::Duration> wait)
    {
        return std::chrono::duration<double>(wait.value_or(lumora::Clock::Duration{})).count();
    }
    // The crowded core alone, or the other cores allowed.
    cpu_set_t cores(bool crowded) const
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (crowded) {
            CPU_SET(m_core, &set);
        } else {
            sched_getaffinity(0, sizeof set, &set);
            CPU_CLR(m_core, &set);
        }
        return set;
    }
    static bool eachThread(pid_t process, const cpu_set_t& set, std::optional<int> nice)
    {
        bool all = true, any = false;
        std::error_code gone;
        for (const auto& thread :
             std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", gone)) {
            const pid_t tid = std::stoi(thread.path().filename().string());
            all = all && sched_setaffinity(tid, sizeof set, &set) == 0 &&
                  (!nice || setpriority(PRIO_PROCESS, static_cast<id_t>(tid), *nice) == 0);
            any = true;
        }
        return any && all;
    }

    int m_core;
    std::vector<pid_t> m_loops;
};

} // namespace lumora
