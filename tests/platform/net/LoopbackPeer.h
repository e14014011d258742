#pragma once
#include "platform/foundation/RunLoop.h"
#include "tests/player/engine/LoopbackListener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

// The far end of one chat connection on 127.0.0.1: it takes one connection, sends what the
// test gives it, keeps what it receives, and closes its side once ours has ended (or when
// told). Every change wakes the main loop, so tests wait with RunLoop::runUntil.
class LoopbackPeer {
public:
    LoopbackPeer()
    {
        pipe2(m_wake, O_CLOEXEC);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPeer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        shutdown(m_listener.fd, SHUT_RDWR); // ends a pending accept
        m_thread.join();
        close(m_wake[0]);
        close(m_wake[1]);
    }

    int port() const { return m_listener.port; }

    // Sent after whatever was given before.
    void send(std::string bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_outbox += bytes;
        }
        wake();
    }
    // Ends the stream once everything given is sent.
    void closeAfterSending()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closeWhenSent = true;
        }
        wake();
    }

    std::string received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    bool accepted() const
    {
        std::lock_guard lock(m_mutex);
        return m_accepted;
    }
    // Our side ended the stream.
    bool sawEnd() const
    {
        std::lock_guard lock(m_mutex);
        return m_sawEnd;
    }

private:
    void wake() { (void)!write(m_wake[1], "w", 1); }
    static void wakeMainLoop() { lumora::RunLoop::main().post([] {}); }

    void serve()
    {
        const int connection = accept4(m_listener.fd, nullptr, nullptr, SOCK_NONBLOCK);
        if (connection < 0)
            return;
        setLocked([&] { m_accepted = true; });
        std::string pending; // taken from the outbox, not yet sent
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                pending += m_outbox;
                m_outbox.clear();
                if (m_stopping || (m_closeWhenSent && pending.empty()))
                    break;
            }
            pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {connection, short(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0}};
            poll(fds, 2, -1);
            if (fds[0].revents) {
                char drain[64];
                (void)!read(m_wake[0], drain, sizeof drain);
            }
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[65536];
                const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
                if (n > 0) {
                    setLocked([&] { m_received.append(buffer, size_t(n)); });
                } else if (n == 0 || errno != EAGAIN) {
                    setLocked([&] { m_sawEnd = true; });
                    break; // our side is done: close too
                }
            }
            if (fds[1].revents & POLLOUT) {
                const ssize_t n = ::send(connection, pending.data(), pending.size(), MSG_NOSIGNAL);
                if (n > 0)
                    pending.erase(0, size_t(n));
            }
        }
        close(connection);
    }

    template <class Change>
    void setLocked(Change change)
    {
        {
            std::lock_guard lock(m_mutex);
            change();
        }
        wakeMainLoop();
    }

    mutable std::mutex m_mutex;
    std::string m_outbox, m_received;
    bool m_accepted = false, m_sawEnd = false, m_closeWhenSent = false, m_stopping = false;
    lumora::test::LoopbackListener m_listener;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
