#include "player/engine/PlayerController.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/MediaHttpServer.h"

#include <gtest/gtest.h>


using namespace lumora;
using namespace lumora::test;

TEST(HttpSource, PlaysLiveFlvASeekableFileAndHlsWithTheProxyHeaderInEveryRequest)
{
    MediaHttpServer server;
    for (const char* path : {"/live/av.flv", "/media/tone.m4a", "/media/hls/tone.m3u8"}) {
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
    for (const auto& headers : requests) {
        auto found = headers.find("X-Carrier-Proxy");
        ASSERT_NE(found, headers.end());
        EXPECT_EQ(found->second, "1234");
    }
}
