#pragma once
// A viewer's connection to the stand-in's chat server for its tests: a plain blocking socket
// whose reads are bounded, decoded with the client's own codec.
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::standin_test {

// Every message the codec dispatched, with the handler it went to.
struct RecordingDelegate : SocketResponseParseDelegate {
    struct Received {
        std::string handler;
        nlohmann::json message;
    };
    std::vector<Received> received;

    void handleGetError(const nlohmann::json& m) override { received.push_back({"error", m}); }
    void handleGetStar(const nlohmann::json& m) override { received.push_back({"star", m}); }
    void handleGetGift(const nlohmann::json& m) override { received.push_back({"gift", m}); }
    void handleGetGlobalGift(const nlohmann::json& m) override { received.push_back({"globalGift", m}); }
    void handleGetFlyScreen(const nlohmann::json& m) override { received.push_back({"flyScreen", m}); }
    void handleGetBroadcast(const nlohmann::json& m) override { received.push_back({"broadcast", m}); }
    void handleGetRushSeat(const nlohmann::json& m) override { received.push_back({"rushSeat", m}); }
    void handleGetKicking(const nlohmann::json& m) override { received.push_back({"kicking", m}); }
    void handleGetChatMsg(const nlohmann::json& m) override { received.push_back({"chat", m}); }
    void handleGetOther(const nlohmann::json& m) override { received.push_back({"other", m}); }
    void handleGetWinning(const nlohmann::json& m) override { received.push_back({"winning", m}); }
    void handleGetClosedRoom(const nlohmann::json& m) override { received.push_back({"closedRoom", m}); }
    void handleGetVote(const nlohmann::json& m) override { received.push_back({"vote", m}); }
    void handleGetAgreeVod(const nlohmann::json& m) override { received.push_back({"agreeVod", m}); }
    bool respondsToHandleGetVote() const override { return true; }
};

class ChatTestClient {
public:
    explicit ChatTestClient(int port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~ChatTestClient() { close(m_fd); }
    ChatTestClient(const ChatTestClient&) = delete;
    ChatTestClient& operator=(const ChatTestClient&) = delete;

    bool connected() const { return m_connected; }

    void send(const std::vector<std::uint8_t>& bytes) { send(std::string(bytes.begin(), bytes.end())); }
    void send(const std::string& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // Reads until the codec has dispatched `count` messages in all, the peer closes, or
    // `timeout` passes. True when the count was reached. It blocks this thread: where the
    // message follows something the client's main loop must do first, wait with `heard`.
    bool receive(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (delegate.received.size() < count && !m_closed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() < 0 || !readOnce(static_cast<int>(left.count())))
                break;
        }
        return delegate.received.size() >= count;
    }
    // Reads what has come without waiting; true once `count` messages are in. For a wait that
    // serves the client's main loop meanwhile.
    bool heard(size_t count) { return receive(count, std::chrono::milliseconds(0)); }

    // Reads until the peer closes the connection; true when it did within the time-out.
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_closed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readOnce(static_cast<int>(left.count())))
                break;
        }
        return m_closed;
    }

    RecordingDelegate delegate;
    std::string bytes;                 // everything read, as it came
    std::vector<std::string> reads;    // each read's bytes

private:
    bool readOnce(int timeoutMs)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        char buffer[65536];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_closed = true;
            return true;
        }
        std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(buffer), static_cast<size_t>(n));
        bytes.append(buffer, static_cast<size_t>(n));
        reads.emplace_back(buffer, static_cast<size_t>(n));
        SocketResponseParseMethod::socketResponseParseMessage(m_buffer, data, &delegate);
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    SocketReceiveBuffer m_buffer;
};

} // namespace lumora::standin_test
