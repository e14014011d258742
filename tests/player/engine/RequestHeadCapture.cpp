/*
 * Accepts one connection on a background thread, reads until the blank line that ends an HTTP
 * head, answers, and then publishes the text under m_mutex and wakes head(). The destructor joins
 * that thread, shutting the listening socket down first.
 */
#include "tests/player/engine/RequestHeadCapture.h"

#include <sys/socket.h>
#include <unistd.h>

namespace lumora::test {

RequestHeadCapture::RequestHeadCapture()
{
    m_thread = std::thread([this] {
        const int connection = accept(m_listener.fd, nullptr, nullptr);
        std::string head;
        char chunk[1024];
        ssize_t n;
        // The blank line can be split between two reads, so the whole text so far is searched.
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
    shutdown(m_listener.fd, SHUT_RDWR); // ends an accept still waiting
    m_thread.join();
}

std::string RequestHeadCapture::head(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Waits on m_done and not on the text, which stays empty when no connection came.
    m_arrived.wait_for(lock, timeout, [&] { return m_done; });
    return m_head;
}

} // namespace lumora::test
