#pragma once
#include "tests/player/engine/MediaHttpServer.h"

#include <string>
#include <sys/types.h>

namespace lumora::test {

// nginx with its RTMP module on 127.0.0.1 (a free port), for as long as it lives, with ffmpeg
// publishing `fixture` in real time, looped, as "live/room"; running once nginx has taken the
// publisher (a player that came earlier would give up after its timeout). Any other
// application is unknown to it: it refuses the stream after the connection.
class RtmpServer {
public:
    explicit RtmpServer(const std::string& fixture);
    ~RtmpServer();

    bool running() const { return m_nginx > 0 && m_publisher > 0 && m_published; }
    std::string url(const std::string& path) const;

private:
    std::string m_dir;
    int m_port = 0;
    pid_t m_nginx = -1;
    pid_t m_publisher = -1;
    MediaHttpServer m_notices; // nginx asks it whether to take a publisher
    bool m_published = false;
};

} // namespace lumora::test
