#pragma once
// The lumora program (LUMORA_PROGRAM) started with its console silenced, and ended again, for
// the tests and benchmarks that run it whole.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace lumora::program {

// Starts the program with the arguments; 0 when it could not be started.
inline pid_t startQuietly(std::vector<std::string> arguments)
{
    std::vector<char*> argv{const_cast<char*>(LUMORA_PROGRAM)};
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LUMORA_PROGRAM, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : 0;
}

// Sends the signal and waits until the program has ended.
inline void endProgram(pid_t pid, int signal = SIGTERM)
{
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
}

} // namespace lumora::program
