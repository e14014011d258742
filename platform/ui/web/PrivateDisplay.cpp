#include "platform/ui/web/PrivateDisplay.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

namespace lumora::PrivateDisplay {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);

std::atomic<pid_t> g_server = 0;

void endServer()
{
    const pid_t server = g_server.exchange(0);
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

// Reads the display number Xvfb writes, newline-terminated, to `fd` once it accepts clients.
std::optional<std::string> readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char c;
        if (read(fd, &c, 1) != 1)
            return std::nullopt;
        number += c;
    }
    number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return number;
}

} // namespace

std::function<std::optional<std::string>()> launch()
{
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return [] { return std::nullopt; };
    // Everything the child needs is prepared before the fork: it only execs.
    const int childEnd = 3;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(pipe[0]);
        close(pipe[1]);
        return [] { return std::nullopt; };
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        if (pipe[1] == childEnd)
            fcntl(childEnd, F_SETFD, 0);
        else
            dup2(pipe[1], childEnd); // the copy is not closed on exec
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
        _exit(127);
    }
    close(pipe[1]);
    const int numberEnd = pipe[0];
    return [child, numberEnd]() -> std::optional<std::string> {
        auto number = readDisplayNumber(numberEnd);
        close(numberEnd);
        if (!number) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return std::nullopt;
        }
        g_server = child;
        std::atexit(endServer);
        return ":" + *number;
    };
}

} // namespace lumora::PrivateDisplay
