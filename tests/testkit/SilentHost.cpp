/*
 * Listens on a loopback port and drains whatever clients send without writing a byte back. One
 * thread does all the socket work in a poll loop; other threads reach it through atomics alone, a
 * stop flag and a count of hang-ups, and read the bytes heard the same way.
 */
#include "tests/testkit/SilentHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumora::testkit {

SilentHost::SilentHost()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the system picks a free one and getsockname() reads back which.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_listener, 16) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

SilentHost::~SilentHost()
{
    m_stop = true;
    m_thread.join();
    // The peers belong to the serving thread and have no lock, so they are touched here only after
    // the join.
    closePeers();
    ::close(m_listener);
}

void SilentHost::closePeers()
{
    for (int fd : m_peers)
        if (fd >= 0)
            ::close(fd);
    m_peers.clear();
}

void SilentHost::serve()
{
    int hangUpsDone = 0;
    while (!m_stop) {
        // A request to hang up is seen as a changed count, so several made between two rounds are
        // served by one closing.
        if (const int asked = m_hangUps; asked != hangUpsDone) {
            hangUpsDone = asked;
            closePeers();
        }
        std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
        for (int fd : m_peers)
            watched.push_back({fd, POLLIN, 0});
        // The 20 ms limit bounds how long a stop or a hang-up goes unnoticed when no client sends
        // anything.
        if (::poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        // A new peer goes to the end, after the watch list was built, so watched[i] still matches
        // m_peers[i - 1] below.
        if (watched[0].revents & POLLIN)
            m_peers.push_back(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
        char bytes[4096];
        for (size_t i = 1; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = ::read(watched[i].fd, bytes, sizeof bytes);
            if (n > 0) {
                m_heard += size_t(n);
            } else { // the client gave up: no more to hear from it
                ::close(m_peers[i - 1]);
                // The slot stays, to keep the indexes aligned; poll() ignores a negative
                // descriptor and closePeers() skips it.
                m_peers[i - 1] = -1;
            }
        }
    }
}

} // namespace lumora::testkit
