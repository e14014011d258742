/*
 * Runs other programs under a limit of real time and reports how they ended, with helpers to poll
 * a condition and read a file.
 */
#include "tests/testkit/ProgramRun.h"

#include "tests/testkit/QuietProgram.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace lumora::testkit {

ProgramEnd runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      std::chrono::seconds timeout, const ProgramConsole& console)
{
    // A failed start returns the default end: not exited, status -1 and signal 0, where a killed
    // program has a nonzero signal.
    const pid_t pid = program::start(path, arguments, console.out, console.err);
    if (pid == 0)
        return {};
    return waitForProgram(pid, timeout);
}

ProgramEnd waitForProgram(pid_t pid, std::chrono::seconds timeout)
{
    // waitpid() has no time limit, so a thread blocks in it while this one waits on the condition
    // variable with the timeout.
    std::mutex mutex;
    std::condition_variable done;
    bool reaped = false;
    ProgramEnd end;
    std::thread waiter([&] {
        int status = 0;
        waitpid(pid, &status, 0);
        std::lock_guard lock(mutex);
        // An exit with 3 gives {true, 3, 0}; a death by SIGKILL gives {false, -1, 9}.
        end = {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        reaped = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, timeout, [&] { return reaped; }))
        kill(pid, SIGKILL);
    // The waiter needs the mutex to store the end, so joining while holding it would deadlock
    // after a timeout.
    lock.unlock();
    waiter.join();
    return end;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace lumora::testkit
