#include "tests/player/engine/RequestHeadCapture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumora::test {

RequestHeadCapture::RequestHeadCapture()
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 1);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        const int connection = accept(m_listener, nullptr, nullptr);
        std::string head;
        char chunk[1024];
        ssize_t n;
        while (connection >= 0 && head.find("\r\n\r\n") == std::string::npos &&
               (n = read(connection, chunk, sizeof chunk)) > 0)
            head.append(chunk, size_t(n));
        if (connection >= 0) {
            const char reply[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!write(connection, reply, sizeof reply - 1);
            close(connection);
        }
        std::lock_guard lock(m_mutex);
        m_head = head.substr(0, head.find("\r\n\r\n") + 4);
        m_done = true;
        m_arrived.notify_all();
    });
}

RequestHeadCapture::~RequestHeadCapture()
{
    shutdown(m_listener, SHUT_RDWR); // ends an accept still waiting
    m_thread.join();
    close(m_listener);
}

std::string RequestHeadCapture::head(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, timeout, [&] { return m_done; });
    return m_head;
}

} // namespace lumora::test
