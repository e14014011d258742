#include "tools/standin/LoopbackHost.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumora {

namespace {

void setReuseAddress(int sock)
{
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Keeps the port of a stopped server bound without listening: connections to it are refused,
// as when nothing is there, but no other server or outgoing connection of this machine takes the
// port before the server comes back on it. -1 when it can't.
int holdPort(int port)
{
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return -1;
    setReuseAddress(sock); // a server that comes back binds beside it, both reusing the address
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// Ends the reading side of every connection this process accepted on the port: a connection
// opened ahead of need (as the web engine does) and never sent a request would otherwise hold the
// server's stop for the library's whole wait for a first request (5 s). A request already read is
// still answered, and then its connection closes, as every connection does after one request.
void endReadingOfConnectionsTo(int port)
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    const int listed = dirfd(fds);
    while (const dirent* entry = readdir(fds)) {
        const int fd = atoi(entry->d_name);
        if (fd <= 2 || fd == listed)
            continue;
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        int listening = 0;
        socklen_t flagSize = sizeof listening;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagSize) != 0 || listening)
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue; // the port held while stopped, bound but never connected
        shutdown(fd, SHUT_RD);
    }
    closedir(fds);
}

} // namespace

struct LoopbackHost::Impl {
    Handler handler;
    size_t mostBodyBytes = 0;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> port{0};
    int heldPort = 0;   // the port a stopped server held on to
    int heldSocket = -1;

    void releaseHeldPort()
    {
        if (heldSocket >= 0)
            close(heldSocket);
        heldSocket = -1;
        heldPort = 0;
    }
};

LoopbackHost::LoopbackHost(Handler handler, size_t mostBodyBytes) : m_impl(std::make_unique<Impl>())
{
    m_impl->handler = std::move(handler);
    m_impl->mostBodyBytes = mostBodyBytes;
}

LoopbackHost::~LoopbackHost()
{
    stop();
    m_impl->releaseHeldPort();
}

bool LoopbackHost::start(int port)
{
    Impl& impl = *m_impl;
    if (impl.server)
        return false;
    auto server = std::make_unique<httplib::Server>();
    // One request per connection, so that stop() never waits for an idle keep-alive.
    server->set_keep_alive_max_count(1);
    server->set_payload_max_length(impl.mostBodyBytes);
    // The library's default adds SO_REUSEPORT, with which a second server would silently share
    // a port in use; only the reuse of a port left in TIME_WAIT is wanted.
    server->set_socket_options([](socket_t sock) { setReuseAddress(sock); });
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        if (req.is_multipart_form_data()) {
            auto& request = const_cast<httplib::Request&>(req);
            const std::string type = request.get_header_value("Content-Type");
            request.headers.erase("Content-Type");
            request.headers.emplace("Content-Type", "application/octet-stream");
            request.headers.emplace(kMultipartTypeHeader, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [&impl](const httplib::Request& req, httplib::Response& res) { impl.handler(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    // A port held since the last stop is let go once the server is bound beside it.
    if (port != impl.heldPort)
        impl.releaseHeldPort();
    int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                          : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    impl.releaseHeldPort();
    if (bound <= 0)
        return false;
    impl.port = bound;
    impl.server = std::move(server);
    impl.thread = std::thread([listening = impl.server.get()] { listening->listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl.server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    if (impl.server->is_running())
        return true;
    stop();
    return false;
}

void LoopbackHost::stop()
{
    Impl& impl = *m_impl;
    if (!impl.server)
        return;
    impl.server->stop(); // closes the listening socket
    impl.heldSocket = holdPort(impl.port);
    impl.heldPort = impl.heldSocket >= 0 ? impl.port.load() : 0;
    endReadingOfConnectionsTo(impl.port);
    impl.thread.join();
    impl.server.reset();
    impl.port = 0;
}

int LoopbackHost::port() const { return m_impl->port; }

std::string LoopbackHost::root() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

} // namespace lumora
