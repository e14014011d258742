// The built program ends cleanly while a statistics post hangs: status 0 within its bound, the
// record being posted kept for the next launch.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using lumora::testkit::readWholeFile;
using lumora::testkit::waitForProgram;
using lumora::testkit::waitUntil;
namespace fs = std::filesystem;

namespace {

// A statistics host that takes every connection and reads what it is sent, but never answers.
class SilentHost {
public:
    SilentHost()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_listener, 16) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentHost()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : m_peers)
            if (fd >= 0)
                ::close(fd);
        ::close(m_listener);
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    size_t bytesHeard() const { return m_heard; }

private:
    void serve()
    {
        while (!m_stop) {
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            for (int fd : m_peers)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            if (watched[0].revents & POLLIN)
                m_peers.push_back(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
            char bytes[4096];
            for (size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t n = ::read(watched[i].fd, bytes, sizeof bytes);
                if (n > 0) {
                    m_heard += size_t(n);
                } else { // the client gave up: no more to hear from it
                    ::close(m_peers[i - 1]);
                    m_peers[i - 1] = -1;
                }
            }
        }
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_peers;
    std::atomic<size_t> m_heard{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST(ProgramEnd, AHangingStatisticsPostNeitherAbortsTheExitNorLosesItsRecord)
{
    lumora::StandinService service;
    ASSERT_TRUE(service.start());
    struct Case {
        const char* what;
        const char* steps;
        bool signalled;
    } cases[] = {
        {"its steps quit", "0 wait-log 90 screen written\n+0 quit\n", false},
        {"it is sent SIGTERM", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SilentHost statistics;
        const auto base = lumora::AppFolders::home() / (std::string("hanging-post-") + (c.signalled ? "term" : "quit"));
        const auto home = base / "home";
        fs::create_directories(base);
        const auto steps = base / "run.steps";
        std::ofstream(steps) << c.steps;
        const auto err = base / "stderr.txt";
        std::vector<std::string> arguments{"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                           "--statistics-host", statistics.root(), "--seconds", "100",
                                           "--output", (base / "output").string()};
        if (!c.signalled)
            arguments.insert(arguments.end(), {"--steps", steps.string()});
        const pid_t pid = lumora::program::start(LUMORA_PROGRAM, arguments, "/dev/null", err.string());
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(waitUntil([&] { return statistics.bytesHeard() > 0; }, std::chrono::seconds(90)));
        const auto asked = std::chrono::steady_clock::now();
        if (c.signalled)
            ::kill(pid, SIGTERM);
        const auto ended = waitForProgram(pid, std::chrono::seconds(100));
        const auto took = std::chrono::steady_clock::now() - asked;
        ASSERT_TRUE(ended.exited) << readWholeFile(err);
        EXPECT_EQ(ended.status, 0) << readWholeFile(err);
        if (c.signalled)
            EXPECT_LT(took, std::chrono::seconds(15)) << "the quit wait is bounded";
        const auto kept = lumora::PropertyList::read(home / "Library/Preferences/lumora.plist");
        ASSERT_TRUE(kept);
        ASSERT_TRUE(kept->contains("appLauchInfo"));
        EXPECT_GE((*kept)["appLauchInfo"].size(), 1u) << "the launch record is kept for the next launch";
    }
}
