#include "tests/testkit/ProgramRun.h"

#include <condition_variable>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace lumora::testkit {

ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds timeout, const ProgramConsole& console)
{
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    std::vector<char*> argv;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, console.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, console.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return {};

    std::mutex mutex;
    std::condition_variable done;
    bool reaped = false;
    ProgramEnd end;
    std::thread waiter([&] {
        int status = 0;
        waitpid(pid, &status, 0);
        std::lock_guard lock(mutex);
        end = {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
        reaped = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, timeout, [&] { return reaped; }))
        kill(pid, SIGKILL);
    lock.unlock();
    waiter.join();
    return end;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace lumora::testkit
