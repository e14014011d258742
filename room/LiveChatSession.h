#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocket.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketResponseParseDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the chat session asks of its room; the decoded lines go to the room's message handlers.
class LiveChatSessionDelegate : public SocketResponseParseDelegate {
public:
    // The enter-room line for the current viewer, written first on every connection.
    virtual std::vector<uint8_t> chatSessionEnterPacket() = 0;
    // The heartbeat has gone out: time for the room's periodic calls.
    virtual void chatSessionHeartbeat() {}
    virtual void chatSessionDidWrite(long tag) {}
    // The connection failed while the network is gone.
    virtual void chatSessionNetworkLost() {}
};

// The room's chat connection: enters the room on every connect, sends a heartbeat line every
// 25 s, hands each received line to the room, and reconnects after a drop, a few times in a row
// with a growing delay. An enter line that is not sent in time is waited for once more, then
// the connection is given up for a new one. Chat written while there is no entered connection
// waits for the next one, and wakes a session that had stopped reconnecting. Leaving writes the
// leave line and lets the connection go once what was queued has been sent, within the socket's
// bound; nothing of it reaches the room after.
class LiveChatSession : public lumora::AsyncSocketDelegate, public std::enable_shared_from_this<LiveChatSession> {
public:
    static constexpr lumora::Clock::Duration kHeartbeatInterval = std::chrono::seconds(25);
    // Reconnects after drops in a row; a connection that has received a line after its enter,
    // or stayed up kStayedUp after it, starts the count again.
    static constexpr int kMaxReconnects = 3;
    static constexpr lumora::Clock::Duration kStayedUp = std::chrono::seconds(10);
    // The first reconnect waits this long, every further one twice the one before.
    static constexpr lumora::Clock::Duration kFirstReconnectDelay = std::chrono::seconds(1);
    static constexpr double kEnterTimeout = 30;
    // How long a connection waits for its enter line to go out before it is given up.
    static constexpr double kEnterPatience = 2 * kEnterTimeout;

    enum Tag : long { kLeaveTag = 0, kHeartbeatTag = 100, kEnterTag = 201, kChatTag = 501 };

    static std::shared_ptr<LiveChatSession> create(std::weak_ptr<LiveChatSessionDelegate> delegate);
    // Leaves as leave() does.
    ~LiveChatSession() override;

    // Connects unless connected or connecting; a left session starts anew.
    void connectHost(const std::string& host, int port);
    void write(std::vector<uint8_t> packet, double timeout, long tag);
    // Writes the leave line when the room was entered, closes after the queued writes and
    // never reconnects until connectHost is called again.
    void leave();

    bool isConnected() const { return m_socket && m_socket->isConnected(); }
    int reConnectCount() const { return m_reConnectCount; }

    void onSocketDidConnectToHost(lumora::AsyncSocket& socket, const std::string& host, int port) override;
    void onSocketDidReadData(lumora::AsyncSocket& socket, const std::vector<uint8_t>& data, long tag) override;
    void onSocketDidWriteData(lumora::AsyncSocket& socket, long tag) override;
    double onSocketShouldTimeoutWriteWithTag(lumora::AsyncSocket& socket, long tag, double elapsed,
                                             std::size_t bytesDone) override;
    void onSocketWillDisconnectWithError(lumora::AsyncSocket& socket, const lumora::Error& error) override;
    void onSocketDidDisconnect(lumora::AsyncSocket& socket) override;

private:
    explicit LiveChatSession(std::weak_ptr<LiveChatSessionDelegate> delegate) : m_delegate(std::move(delegate)) {}

    void connect();
    void enter(lumora::AsyncSocket& socket);
    void sendHearbeatRequest();
    void stopHeartbeat();

    std::weak_ptr<LiveChatSessionDelegate> m_delegate;
    std::shared_ptr<lumora::AsyncSocket> m_socket;
    SocketReceiveBuffer m_buffer; // of the current connection only
    std::shared_ptr<lumora::Timer> m_timer;
    std::string m_host;
    int m_port = 0;
    int m_reConnectCount = 0;
    bool m_entered = false;    // the enter line went out on this connection
    lumora::Clock::TimePoint m_enteredAt;
    bool m_connecting = false; // a connect is under way or waits its delay
    bool m_left = true;        // no connection wanted
    // Chat lines written while no connection was entered, for the next one.
    std::vector<std::vector<uint8_t>> m_waitingChat;
};
