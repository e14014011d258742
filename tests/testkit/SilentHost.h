#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace lumora::testkit {

// A host on loopback that takes every connection and reads what it is sent, but never answers:
// a post to it hangs until the client gives up, or until hangUp() closes every connection.
class SilentHost {
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    size_t bytesHeard() const { return m_heard; }
    // Closes the connections taken so far, none answered.
    void hangUp() { ++m_hangUps; }

private:
    void serve();
    void closePeers();

    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_peers;
    std::atomic<size_t> m_heard{0};
    std::atomic<int> m_hangUps{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace lumora::testkit
