#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumora {

// The web processes of a program (its children named WebKitWebProcess) that have not ended, in
// the order it started them: each thread's children are listed in the order it started them,
// and the web engine starts them all from the main thread. The last is the spare while the
// program has one.
inline std::vector<pid_t> webProcessesOf(pid_t parent)
{
    std::vector<pid_t> found;
    const auto tasks = std::filesystem::path("/proc") / std::to_string(parent) / "task";
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) {
            std::string stat;
            std::getline(std::ifstream("/proc/" + std::to_string(child) + "/stat"), stat);
            // "pid (name) state ...": a killed one stays, a zombie, until the program reaps it.
            const auto nameEnd = stat.rfind(')');
            if (stat.find("(WebKitWebProc") != std::string::npos && nameEnd != std::string::npos &&
                stat.compare(nameEnd, 3, ") Z") != 0)
                found.push_back(child);
        }
    }
    return found;
}

} // namespace lumora
