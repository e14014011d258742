#pragma once
#include "tests/player/engine/LoopbackListener.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace lumora::test {

// A listener on 127.0.0.1 (a free port) that reads one request head, keeps it as it came, and
// answers 404.
class RequestHeadCapture {
public:
    RequestHeadCapture();
    ~RequestHeadCapture();

    int port() const { return m_listener.port; }
    // The head up to and including its empty line; empty when none came within `timeout`.
    std::string head(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    LoopbackListener m_listener;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::string m_head;
    bool m_done = false;
};

} // namespace lumora::test
