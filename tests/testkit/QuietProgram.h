#pragma once
// Programs that tests and benchmarks start whole (the lumora program, LUMORA_PROGRAM, among
// them) and end again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace lumora::program {

// Starts the program with the arguments, its standard output and error going to the files
// given; 0 when it could not be started.
inline pid_t start(const std::string& program, std::vector<std::string> arguments, const std::string& out = "/dev/null",
                   const std::string& err = "/dev/null")
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : 0;
}

#ifdef LUMORA_PROGRAM
// The lumora program, its console silenced.
inline pid_t startQuietly(std::vector<std::string> arguments)
{
    return start(LUMORA_PROGRAM, std::move(arguments));
}
#endif

// Sends the signal and waits until the program has ended.
inline void endProgram(pid_t pid, int signal = SIGTERM)
{
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

} // namespace lumora::program
