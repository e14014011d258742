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
#include <memory>
#include <mutex>
#include <string>

namespace lumora::PrivateDisplay {

namespace {

Server g_launched;

std::atomic<pid_t> g_server = 0;

void stop(pid_t server)
{
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

void endServer()
{
    const pid_t server = g_server.exchange(0);
    if (server > 0)
        stop(server);
}

// Reads the display number Xvfb writes, newline-terminated, to `fd` once it accepts clients.
std::optional<std::string> readDisplayNumber(int fd, std::chrono::milliseconds timeout)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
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

// One launched server and the answer of the wait for it, which the first wait gives.
class Start {
public:
    Start(pid_t child, int numberEnd, std::chrono::milliseconds timeout)
        : m_child(child), m_numberEnd(numberEnd), m_timeout(timeout)
    {
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;
    // A server nobody waited for is not left behind.
    ~Start()
    {
        if (!m_answer) {
            close(m_numberEnd);
            stop(m_child);
        }
    }

    std::optional<std::string> wait()
    {
        std::lock_guard lock(m_mutex);
        if (!m_answer)
            m_answer = waitOnce();
        return *m_answer;
    }

private:
    std::optional<std::string> waitOnce()
    {
        auto number = readDisplayNumber(m_numberEnd, m_timeout);
        close(m_numberEnd);
        // A server too late to be waited for is not left running: a later launch starts afresh.
        if (!number) {
            stop(m_child);
            return std::nullopt;
        }
        g_server = m_child;
        static const int endAtExit = std::atexit(endServer);
        (void)endAtExit;
        return ":" + *number;
    }

    const pid_t m_child;
    const int m_numberEnd;
    const std::chrono::milliseconds m_timeout;
    std::mutex m_mutex;
    std::optional<std::optional<std::string>> m_answer;
};

} // namespace

void useServer(Server server) { g_launched = std::move(server); }

std::function<std::optional<std::string>()> launch()
{
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return [] { return std::nullopt; };
    // Everything the child needs is prepared before the fork: it only execs.
    const Server server = g_launched;
    const char* program = server.program.c_str();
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
        execlp(program, program, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
        _exit(127);
    }
    close(pipe[1]);
    auto start = std::make_shared<Start>(child, pipe[0], server.startTimeout);
    return [start] { return start->wait(); };
}

} // namespace lumora::PrivateDisplay
