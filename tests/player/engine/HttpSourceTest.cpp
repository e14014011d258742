#include "player/engine/PlayerController.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaHttpServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// A loopback socket that takes connections and never answers.
struct SilentListener {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 4);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd); }
};

} // namespace

TEST(HttpSource, PlaysALiveFlvStreamAndASeekableFileWithTheProxyHeaderInEveryRequest)
{
    MediaHttpServer server;
    for (const char* path : {"/live/av.flv", "/media/tone.m4a"}) {
        SCOPED_TRACE(path);
        TestPlayer player;
        player_controller_set_unicom_proxy(player.controller, "X-Carrier-Proxy: 1234\r\n");
        ASSERT_TRUE(player.playToEnd(server.url(path)));
        const Tone tone = measureTone(readWav(player.wav));
        EXPECT_NEAR(tone.hertz, 440, 1);
        EXPECT_NEAR(tone.seconds, 3.0, 0.05);
    }
    const auto requests = server.requests();
    // The MP4 keeps its index at the end: reading it takes more than one ranged request.
    EXPECT_GE(requests.size(), 3u);
    for (const auto& headers : requests) {
        auto found = headers.find("X-Carrier-Proxy");
        ASSERT_NE(found, headers.end());
        EXPECT_EQ(found->second, "1234");
    }
}

TEST(HttpSource, ConnectionFailuresReportError3)
{
    MediaHttpServer server;
    const int deadPort = SilentListener().port; // closed again: nobody listens there now
    for (const std::string& url : {server.url("/nothing-here.flv"), "http://127.0.0.1:" + std::to_string(deadPort) + "/a.flv"}) {
        SCOPED_TRACE(url);
        TestPlayer player;
        player_controller_open_url(player.controller, url.c_str());
        ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
        EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, PLAYER_ERROR_CONNECT}}));
    }
}

TEST(HttpSource, StopDuringASlowOpenReturnsAtOnceAndReportsNothing)
{
    SilentListener listener;
    TestPlayer player;
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(listener.port) + "/live.flv";
    player_controller_open_url(player.controller, url.c_str());
    // Let the open reach its wait for the answer that never comes.
    const auto opening = std::chrono::steady_clock::now() + 5s;
    while (player_controller_status(player.controller) != PLAYER_STATUS_OPENING &&
           std::chrono::steady_clock::now() < opening)
        std::this_thread::yield();
    ASSERT_EQ(player_controller_status(player.controller), PLAYER_STATUS_OPENING);
    const auto start = std::chrono::steady_clock::now();
    player_controller_stop(player.controller);
    player_controller_destroy(player.controller); // joins the command thread
    player.controller = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(player.log.events().empty());
}
