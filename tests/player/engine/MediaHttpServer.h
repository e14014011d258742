#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace lumora::test {

// Serves the generated media on 127.0.0.1 (a free port) for as long as it lives:
// "/media/<fixture>" (or "/media/<fixture folder>/<file>") as a file (Content-Length, Range),
// "/live/<fixture>" chunked without a length, as a live HTTP-FLV stream comes. Every request's
// path and headers are kept.
class MediaHttpServer {
public:
    struct Request {
        std::string path;
        std::multimap<std::string, std::string> headers;
    };

    MediaHttpServer();
    ~MediaHttpServer();

    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;
    // Waits (bounded) until a request for `path` has come; false when none came in time.
    bool waitForRequest(const std::string& path, std::chrono::milliseconds timeout);
    // Serves `body` at "/media/<path>" in place of a fixture file.
    void put(const std::string& path, std::string body);

private:
    std::optional<std::string> putBody(const std::string& path) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_requested;
    std::vector<Request> m_requests;
    std::map<std::string, std::string> m_bodies;
};

} // namespace lumora::test
