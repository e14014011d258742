#pragma once
#include <librtmp/rtmp.h>

// The "receiveVideo" command (AMF0) of RTMP that turns a stream's video off or on, built into
// `packet` over `buffer` for the connection's stream id.
void rtmp_receive_video_packet(RTMPPacket* packet, char (&buffer)[256], int stream_id, int receive);
