#include "player/engine/RtmpReceiveVideo.h"

#include <gtest/gtest.h>

#include <string>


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
        EXPECT_EQ(packet.m_body, buffer + RTMP_MAX_HEADER_SIZE);
        const std::string body(packet.m_body, packet.m_nBodySize);
        const std::string expected = std::string("\x02\x00\x0c" "receiveVideo", 15) + // AMF string
                                     std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00", 9) + // number 0
                                     std::string("\x05", 1) +                                  // null
                                     std::string("\x01", 1) + char(receive);                   // boolean
        EXPECT_EQ(body, expected);
    }
}
