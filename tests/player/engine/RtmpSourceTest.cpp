/*
 * Checks the packet that switches video reception byte by byte, then plays from a real RTMP server
 * on the loopback address. The live tests need nginx and ffmpeg running, which they assert before
 * a player is made. In the playback test sound goes to a CaptureSink, so progress is measured in
 * bytes received and not in time.
 */
#include "player/engine/PlayerController.h"
#include "player/engine/RtmpReceiveVideo.h"
#include "platform/media/AudioOutputRoute.h"
#include "tests/player/engine/EngineTestKit.h"
#include "tests/player/engine/RtmpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

TEST(RtmpSource, ReceiveVideoIsAnAmf0CommandOnChannel8ForTheConnectionsStream)
{
    for (int receive : {0, 1}) {
        RTMPPacket packet;
        char buffer[256];
        rtmp_receive_video_packet(&packet, buffer, 7, receive);
        EXPECT_EQ(packet.m_headerType, RTMP_PACKET_SIZE_LARGE);
        EXPECT_EQ(packet.m_packetType, 0x14);
        EXPECT_EQ(packet.m_nChannel, 8);
        EXPECT_EQ(packet.m_nTimeStamp, 0u);
        EXPECT_EQ(packet.m_nInfoField2, 7);
        // The body starts after room for the largest header, which librtmp writes in front of it
        // when sending.
        EXPECT_EQ(packet.m_body, buffer + RTMP_MAX_HEADER_SIZE);
        const std::string body(packet.m_body, packet.m_nBodySize);
        // The lengths are given because the text holds zero bytes, at which a plain literal would
        // end: 1 type byte + 2 length bytes + 12 letters = 15.
        const std::string expected = std::string("\x02\x00\x0c" "receiveVideo", 15) + // AMF string
                                     std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00", 9) + // number 0
                                     std::string("\x05", 1) +                                  // null
                                     std::string("\x01", 1) + char(receive);                   // boolean
        EXPECT_EQ(body, expected);
    }
}

TEST(RtmpSource, PlaysALiveStreamAndKeepsItsSoundWhenVideoIsSwitchedOff)
{
    RtmpServer server("av.flv");
    ASSERT_TRUE(server.running());
    auto sink = std::make_shared<CaptureSink>();
    setAudioOutputRoute({sink, 1});
    EventLog log;
    PlayerController* controller = player_controller_create(EventLog::callback);
    player_controller_set_user_data(controller, &log);
    player_controller_set_rtmp_timeout(controller, 5);
    player_controller_set_denoise(controller, 0);
    player_controller_open_url(controller, server.url("/live/room").c_str());
    ASSERT_TRUE(log.waitFor(PLAYER_EVENT_OPENED, 15s));
    EXPECT_EQ(player_controller_video_width(controller), 320);
    player_controller_play(controller);
    ASSERT_TRUE(sink->waitForBytes(44100 * 4, 10s)); // 1 s of sound
    player_controller_switch(controller, 0);
    // The count runs from the start: 44100 frames of 4 bytes are 176400 a second, so this waits
    // for 352800 in all.
    ASSERT_TRUE(sink->waitForBytes(44100 * 4 * 2, 10s));
    // The controller goes before the log, which it was given as user data, and before the capture
    // is read.
    player_controller_destroy(controller);
    setAudioOutputRoute({});

    EXPECT_FALSE(log.has(PLAYER_EVENT_ERROR));
    EXPECT_NEAR(measureTone(sink->pcm()).hertz, 440, 2);
}

TEST(RtmpSource, AStreamTheServerRefusesReportsError4)
{
    RtmpServer server("av.flv");
    ASSERT_TRUE(server.running());
    TestPlayer player;
    player_controller_open_url(player.controller, server.url("/refused/room").c_str());
    ASSERT_TRUE(player.log.waitFor(PLAYER_EVENT_ERROR, 15s));
    EXPECT_EQ(player.log.events(), (std::vector<EventLog::Event>{{PLAYER_EVENT_ERROR, PLAYER_ERROR_RTMP_REFUSED}}));
}
