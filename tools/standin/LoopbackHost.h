#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace lumora {

// A small HTTP server on 127.0.0.1 with one handler for every GET and POST, served on a thread
// of its own until stop(); for the stand-in's hosts that live apart from the web root.
class LoopbackHost {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // The library's own form reader refuses a multipart body that ends right at its close
    // delimiter, which the client's uploads do and RFC 2046 allows: such a body reaches the
    // handler whole, as an octet stream, its own Content-Type kept under this header.
    static constexpr const char* kMultipartTypeHeader = "X-Standin-Multipart-Type";

    // A request body longer than `mostBodyBytes` is refused before it is read into memory.
    explicit LoopbackHost(Handler handler, size_t mostBodyBytes = 1024 * 1024);
    ~LoopbackHost();
    LoopbackHost(const LoopbackHost&) = delete;
    LoopbackHost& operator=(const LoopbackHost&) = delete;

    // Listens on the port (0: a free one); false when it cannot bind.
    bool start(int port = 0);
    // Stops serving. Its port stays bound, refusing connections, until the host starts again
    // or goes: a service "out of reach" comes back on the same port, which nothing took meanwhile.
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumora
