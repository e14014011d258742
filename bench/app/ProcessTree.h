#pragma once
// Processes a benchmark starts and the CPU time and memory of each with all its descendants,
// read from /proc.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace lumora::bench {

// Starts `arguments` (the first is the program) with `extraEnvironment` ("NAME=value") added;
// its output goes to `logFile`. The child's pid, or -1.
pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::string& logFile);
// Ends the process (SIGTERM, then SIGKILL after a while) and reaps it.
void endProgram(pid_t pid);
// Starts Xvfb on a display number it picks; the display's name (":N") and its pid.
std::pair<std::string, pid_t> startXvfb();

// The process and its descendants, as they are now.
std::vector<pid_t> processTree(pid_t root);

// The process's children as they are now, read from each of its threads' lists: cheap enough to
// be read every few milliseconds.
std::vector<pid_t> childProcesses(pid_t parent);
// The name the kernel keeps for the process (its first 15 characters); empty once it has gone.
std::string processName(pid_t pid);

// CPU seconds (user and system) of every process seen in a tree so far; a process that ends
// keeps its last reading.
class TreeCpu {
public:
    explicit TreeCpu(pid_t root) : m_root(root) {}
    double seconds();

private:
    pid_t m_root;
    std::map<pid_t, double> m_seen;
};

// Proportional set size of each process of the tree in MB, by the process's name.
std::map<std::string, double> treeMemoryMb(pid_t root);

} // namespace lumora::bench
