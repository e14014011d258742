#pragma once
#include "tests/testkit/ExchangeWait.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A cpp-httplib server on 127.0.0.1 at a free port, for the length of a test. Handlers may
// hold their reply with holdUntilReleased(), which the test (or the end of the test) releases.
class LoopbackServer {
public:
    httplib::Server server;

    LoopbackServer()
    {
        // One request per connection: a kept-alive connection would hold stop() for seconds.
        server.set_keep_alive_max_count(1);
        m_port = server.bind_to_any_port("127.0.0.1");
    }
    ~LoopbackServer()
    {
        release();
        if (!m_thread.joinable())
            start(); // the bound socket closes only through a running server
        // stop() only works once the accept loop runs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        server.stop();
        m_thread.join();
    }

    // Serves on its own thread; connections made before then wait in the listen queue.
    void start()
    {
        m_thread = std::thread([this] { server.listen_after_bind(); });
    }

    int port() const { return m_port; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    // Called by handlers: counts the arrival, then waits (at most 5 s) for release().
    void holdUntilReleased()
    {
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_signal.notify_all();
        m_signal.wait_for(lock, std::chrono::seconds(5), [this] { return m_released; });
    }
    // Waits until `count` handlers are holding, for at most as long as a client waits for an answer.
    bool waitForHeld(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_signal.wait_for(lock, kExchangeWait, [&] { return m_held >= count; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_signal.notify_all();
    }

private:
    int m_port = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_signal;
    int m_held = 0;
    bool m_released = false;
};
