/*
 * Checks what the player sends when it opens HTTP addresses. One test plays whole streams from a
 * media server and then goes through the server's request log; the others point the player at a
 * capture that returns the raw request head, so that the order of the header lines can be
 * compared, and expect the open to end in an error event.
 */
#include "player/engine/PlayerController.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaHttpServer.h"
#include "tests/player/engine/RequestHeadCapture.h"

#include <gtest/gtest.h>


using namespace lumora;
using namespace lumora::test;

TEST(HttpSource, PlaysLiveFlvASeekableFileAndHlsWithTheProxyHeaderInEveryRequest)
{
    MediaHttpServer server;
    // All four kinds of stream share one server, so the request log read after the loop covers
    // every one of them. The player is new each time and needs the header text set again.
    for (const char* path : {"/live/av.flv", "/media/tone.m4a", "/media/hls/tone.m3u8", "/media/hls-ranges/tone.m3u8"}) {
        SCOPED_TRACE(path);
        TestPlayer player;
        player_controller_set_unicom_proxy(player.controller, "X-Carrier-Proxy: 1234\r\n");
        ASSERT_TRUE(player.playToEnd(server.url(path)));
        const Tone tone = measureTone(readWav(player.wav));
        EXPECT_NEAR(tone.hertz, 440, 1);
        EXPECT_NEAR(tone.seconds, 3.0, 0.05);
    }
    const auto requests = server.requests();
    // The MP4 keeps its index at the end, so it takes more than one ranged request; the HLS
    // stream takes its playlist and four segments.
    EXPECT_GE(requests.size(), 8u);
    // Kept in request order. Range ends are inclusive, so each part starts one past the previous
    // end (18423, then 18424), and the last ends at 55271, one less than the file's size.
    std::vector<std::string> segmentRanges;
    for (const auto& request : requests) {
        auto found = request.headers.find("X-Carrier-Proxy");
        ASSERT_NE(found, request.headers.end());
        EXPECT_EQ(found->second, "1234");
        if (request.path == "/media/hls-ranges/tone.ts") {
            auto range = request.headers.find("Range");
            // A request without a range is recorded as "none", so fetching the whole file fails
            // the comparison instead of going unnoticed.
            segmentRanges.push_back(range == request.headers.end() ? "none" : range->second);
        }
    }
    // Segments that are parts of one file (55272 bytes) ask for just their part, once each.
    EXPECT_EQ(segmentRanges, (std::vector<std::string>{"bytes=0-18423", "bytes=18424-36471", "bytes=36472-54519",
                                                       "bytes=54520-55271"}));
}

TEST(HttpSource, TheProxyHeaderTextEndsTheRequestHeadAfterAnyAuthorization)
{
    // Credentials in the address are what makes the player add an Authorization line; without them
    // there must be none.
    struct Case {
        const char* credentials;
        bool authorization;
    } cases[] = {{"", false}, {"user:secret@", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        RequestHeadCapture capture;
        TestPlayer player;
        // Two lines in one text show that it is passed on whole. It brings its own line ends, so
        // only the empty line that closes the head may follow it.
        player_controller_set_unicom_proxy(player.controller, "X-Carrier-Proxy: 1234\r\nX-Carrier-Line: 2\r\n");
        const std::string url = std::string("http://") + c.credentials + "127.0.0.1:" + std::to_string(capture.port()) + "/live/a.flv";
        player_controller_open_url(player.controller, url.c_str());
        const std::string head = capture.head();
        ASSERT_TRUE(head.starts_with("GET /live/a.flv HTTP/1.1\r\n")) << head;
        EXPECT_TRUE(head.ends_with("\r\nX-Carrier-Proxy: 1234\r\nX-Carrier-Line: 2\r\n\r\n")) << head;
        const size_t host = head.find("\r\nHost: 127.0.0.1:");
        // Searching with the line break in front matches only the start of a header line, not the
        // same words inside a value.
        const size_t auth = head.find("\r\nAuthorization: Basic ");
        const size_t text = head.find("\r\nX-Carrier-Proxy");
        // A missing Host line gives npos, which is larger than any position, so that fails here
        // too.
        EXPECT_LT(host, text);
        EXPECT_EQ(auth != std::string::npos, c.authorization);
        if (c.authorization) {
            EXPECT_LT(auth, text);
        }
        EXPECT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
    }
}

TEST(HttpSource, AnHttpProxyGetsTheWholeUrlAsThePath)
{
    RequestHeadCapture proxy;
    TestPlayer player;
    player_controller_set_http_proxy(player.controller, "127.0.0.1", proxy.port());
    // The host is never looked up: the request goes to the proxy.
    player_controller_open_url(player.controller, "http://stream.lumora.invalid/live/a.flv");
    // Names ending in .invalid are reserved and do not resolve, so a player that tried to connect
    // directly would not produce this head.
    const std::string head = proxy.head();
    // A proxy needs the full address in the request line, because the path alone would not tell it
    // which host to contact.
    EXPECT_TRUE(head.starts_with("GET http://stream.lumora.invalid/live/a.flv HTTP/1.1\r\n")) << head;
    EXPECT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR));
}
