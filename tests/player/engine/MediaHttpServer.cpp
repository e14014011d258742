/*
 * Answers HTTP requests on a background thread, from fixture files or from bodies a test has put
 * in memory. The constructor registers the handlers, binds a port and starts the loop; the
 * destructor stops the loop and then joins the thread. Handlers run on httplib's threads, so
 * m_mutex guards the request list and the put bodies they share with the test. A request is
 * recorded before its body is looked up, so waitForRequest can return while the answer is still
 * being made.
 */
#include "tests/player/engine/MediaHttpServer.h"

#include "tests/player/engine/MediaFixtures.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace lumora::test {

namespace {

// "<fixture>" or "<fixture folder>/<file>"; empty when there is no such file.
std::string readFixture(const std::string& path)
{
    // "hls/tone.m3u8" becomes mediaFixture("hls") + "/tone.m3u8": the slash stays with the second
    // part.
    const size_t slash = path.find('/');
    const std::string file = mediaFixture(path.substr(0, slash)) + (slash == std::string::npos ? "" : path.substr(slash));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

MediaHttpServer::MediaHttpServer()
    : m_server(std::make_unique<httplib::Server>())
{
    auto record = [this](const httplib::Request& request) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({request.path, {request.headers.begin(), request.headers.end()}});
        m_requested.notify_all();
    };
    m_server->Get(R"(/media/(.+))", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The capture leaves out "/media/", so put() takes "publish" where waitForRequest() and
        // requests() use "/media/publish".
        const std::optional<std::string> put = putBody(request.matches[1]);
        const std::string body = put ? *put : readFixture(request.matches[1]);
        if (body.empty())
            response.status = 404;
        else
            response.set_content(body, "application/octet-stream");
    });
    m_server->Get(R"(/live/(.+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The provider runs after this handler has returned, so the body lives in a shared pointer
        // that the lambda holds.
        auto body = std::make_shared<std::string>(readFixture(request.matches[1]));
        response.set_chunked_content_provider("video/x-flv", [body](size_t offset, httplib::DataSink& sink) {
            // A body of 40000 bytes goes out as 16384, 16384 and 7232; the last piece ends the
            // stream.
            const size_t n = std::min<size_t>(16384, body->size() - offset);
            sink.write(body->data() + offset, n);
            if (offset + n == body->size())
                sink.done();
            return true;
        });
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The socket listens from the bind on; stop() only works once the loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

MediaHttpServer::~MediaHttpServer()
{
    m_server->stop();
    m_thread.join();
}

std::string MediaHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void MediaHttpServer::put(const std::string& path, std::string body)
{
    std::lock_guard lock(m_mutex);
    m_bodies[path] = std::move(body);
}

std::optional<std::string> MediaHttpServer::putBody(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_bodies.find(path);
    return found == m_bodies.end() ? std::nullopt : std::optional(found->second);
}

bool MediaHttpServer::waitForRequest(const std::string& path, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before any waiting, so a request recorded earlier counts too.
    return m_requested.wait_for(lock, timeout, [&] {
        return std::any_of(m_requests.begin(), m_requests.end(), [&](const Request& r) { return r.path == path; });
    });
}

std::vector<MediaHttpServer::Request> MediaHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

} // namespace lumora::test
