/*
 * Starts and ends child processes, and reads /proc to add up what a process and its descendants
 * use. The CPU and memory readings both build the tree anew from parent pids on each call, so
 * processes started since the last call are found. A process may end between being listed and
 * being read; its files then read as empty text and add nothing. Only TreeCpu keeps anything
 * between calls.
 */
#include "bench/app/ProcessTree.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace lumora::bench {
namespace {

// A file that cannot be opened gives an empty string, not an exception.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fields of /proc/<pid>/stat after the name (which may hold spaces): state is [0].
std::vector<std::string> statFields(pid_t pid)
{
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' is sought because the name may hold one itself: "42 (a) b) S 7" gives "S" as
    // [0] and the parent "7" as [1].
    const size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(stat.substr(close + 2));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace

pid_t spawnProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
                   const std::string& logFile)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The '=' stays in the name so that only whole names match: an extra "DISPLAY=:5" replaces
        // an inherited "DISPLAY=:0" but leaves "DISPLAY_X=1" alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& extra : extraEnvironment)
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    // Pointers are taken only once `environment` has stopped growing; a later push_back could move
    // the strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order, so the log must be open as 1 before 2 is made a copy of it.
    // Sharing one file offset, the two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

// Zero and negative pids are turned away first, since kill would take them as process groups, or
// for -1 every process it may signal. After SIGTERM the child has 50 checks, 100 ms apart, or
// about five seconds.
void endProgram(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::pair<std::string, pid_t> startXvfb()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {"", -1};
    const std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-nolisten", "tcp",
                                             "-screen", "0", "1280x1024x24"};
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) == 0;
    // The parent's copy of the write end must be closed before reading: otherwise an Xvfb that
    // ends without a word would leave the read waiting for ever instead of seeing the end of the
    // pipe.
    close(pipeFds[1]);
    std::string display;
    char c = 0;
    // Blocks until Xvfb reports its display number; "7" and a newline become ":7".
    while (started && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(pipeFds[0]);
    return {display.empty() ? "" : ":" + display, started ? pid : -1};
}

std::vector<pid_t> processTree(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto fields = statFields(std::atoi(name.c_str()));
        if (fields.size() > 1)
            parents[std::atoi(name.c_str())] = std::atoi(fields[1].c_str());
    }
    // `tree` grows while it is walked, hence the index instead of iterators. With 11 a child of 10
    // and 12 a child of 11, root 10 gives 10, 11, 12. The root is listed even if it has gone.
    std::vector<pid_t> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : parents)
            if (parent == tree[i])
                tree.push_back(pid);
    return tree;
}

double TreeCpu::seconds()
{
    const double ticks = double(sysconf(_SC_CLK_TCK));
    for (pid_t pid : processTree(m_root)) {
        const auto fields = statFields(pid);
        if (fields.size() > 12) // utime and stime: fields 14 and 15 of the line
            m_seen[pid] = (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
    }
    double total = 0;
    for (const auto& [pid, cpu] : m_seen)
        total += cpu;
    return total;
}

std::string processName(pid_t pid)
{
    std::string name = readText("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::vector<pid_t> childProcesses(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code error;
    // With `error` passed, a process that has gone gives an empty listing instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
        std::istringstream listed(readText((task.path() / "children").string()));
        for (pid_t child; listed >> child;)
            children.push_back(child);
    }
    return children;
}

// Pss splits each shared page among the processes that map it, so adding processes up does not
// count it repeatedly. The kernel's figure is in kB: 2048 adds 2 MB, and processes with the same
// name share one entry.
std::map<std::string, double> treeMemoryMb(pid_t root)
{
    std::map<std::string, double> byName;
    for (pid_t pid : processTree(root)) {
        const std::string name = processName(pid);
        std::istringstream rollup(readText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
        for (std::string line; std::getline(rollup, line);)
            if (line.compare(0, 4, "Pss:") == 0)
                byName[name] += std::atof(line.c_str() + 4) / 1024;
    }
    return byName;
}

} // namespace lumora::bench
