#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace lumora::test {

// Serves the generated media on 127.0.0.1 (a free port) for as long as it lives:
// "/media/<fixture>" (or "/media/<fixture folder>/<file>") as a file (Content-Length, Range),
// "/live/<fixture>" chunked without a length, as a live HTTP-FLV stream comes. Every request's headers are kept.
class MediaHttpServer {
public:
    MediaHttpServer();
    ~MediaHttpServer();

    std::string url(const std::string& path) const;
    std::vector<std::multimap<std::string, std::string>> requests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::multimap<std::string, std::string>> m_requests;
};

} // namespace lumora::test
