/*
 * Binds and listens in the constructor, so a client can connect as soon as the object exists, and
 * leaves the accept to a thread that reads the request head, sends the stored bytes and closes the
 * connection. The destructor first ends a pending accept, then joins the thread, and closes the
 * listener last because the thread still uses that descriptor.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

// A server that answers one connection on 127.0.0.1 with fixed bytes, whatever was asked, then
// closes it: for replies no real HTTP server sends.
class RawServer {
public:
    explicit RawServer(std::string reply)
        : m_reply(std::move(reply))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 4);
        // The bind left the port at 0, so the kernel picked a free one; getsockname reads back
        // which.
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serveOne(); });
    }
    ~RawServer()
    {
        shutdown(m_listener, SHUT_RDWR); // ends a pending accept
        m_thread.join();
        close(m_listener);
    }

    // A port on 127.0.0.1 that nothing listens on (bound, then given back).
    static int unusedPort()
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }

    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    void serveOne()
    {
        int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string request;
        char buffer[4096];
        // The blank line can be split between two receives, so the search covers everything
        // gathered so far. A client that stops sending early still gets the reply.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // MSG_NOSIGNAL turns a send to a closed connection into an error; SIGPIPE would end the
        // test process.
        send(connection, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        close(connection);
    }

    std::string m_reply;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
