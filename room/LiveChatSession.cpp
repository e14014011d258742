#include "room/LiveChatSession.h"

#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "service/SocketRequestMethod.h"
#include "service/SocketResponseParseMethod.h"

#include <algorithm>
#include <utility>

using namespace lumora;

std::shared_ptr<LiveChatSession> LiveChatSession::create(std::weak_ptr<LiveChatSessionDelegate> delegate)
{
    return std::shared_ptr<LiveChatSession>(new LiveChatSession(std::move(delegate)));
}

LiveChatSession::~LiveChatSession()
{
    leave();
}

void LiveChatSession::connectHost(const std::string& host, int port)
{
    m_host = host;
    m_port = port;
    m_left = false;
    if (m_connecting || (m_socket && m_socket->isConnected()))
        return;
    connect();
}

void LiveChatSession::connect()
{
    m_connecting = true;
    if (!m_socket) {
        m_socket = AsyncSocket::create(weak_from_this());
        m_socket->setRunLoopModes(RunLoopMode::Common);
    }
    Error error;
    if (!m_socket->connectToHost(m_host, m_port, &error)) {
        m_connecting = false;
        Log::write("connectToHost error " + error.description());
    }
}

void LiveChatSession::write(std::vector<uint8_t> packet, double timeout, long tag)
{
    if (m_socket && m_entered && m_socket->isConnected())
        return m_socket->writeData(std::move(packet), timeout, tag);
    if (tag != kChatTag || m_left)
        return;
    // A viewer's line is kept for the next connection; one that had given up tries again.
    m_waitingChat.push_back(std::move(packet));
    if (!m_connecting) {
        m_reConnectCount = 0;
        connect();
    }
}

void LiveChatSession::leave()
{
    m_left = true;
    m_connecting = false;
    m_waitingChat.clear();
    RunLoop::main().cancelPerforms(this);
    stopHeartbeat();
    if (!m_socket)
        return;
    if (m_socket->isConnected() && m_entered)
        m_socket->writeData(SocketRequestMethod::packageLeaveRoom(), -1, kLeaveTag);
    // Letting the socket go sends what it holds, within its bound, and tells us nothing more;
    // a connect still under way is closed as soon as it completes.
    m_socket.reset();
    m_entered = false;
}

void LiveChatSession::onSocketDidConnectToHost(AsyncSocket& socket, const std::string&, int)
{
    Log::write("client didConnectToHost");
    m_buffer.clear();
    m_entered = false;
    m_connecting = false;
    if (m_left || m_delegate.expired()) {
        socket.disconnect();
        return;
    }
    stopHeartbeat();
    m_timer = Timer::scheduled(kHeartbeatInterval, true, [weak = weak_from_this()](Timer&) {
        if (auto self = weak.lock())
            self->sendHearbeatRequest();
    });
    enter(socket);
    m_entered = true;
    m_enteredAt = Clock::now();
    for (auto& line : std::exchange(m_waitingChat, {}))
        socket.writeData(std::move(line), -1, kChatTag);
}

void LiveChatSession::enter(AsyncSocket& socket)
{
    if (auto delegate = m_delegate.lock())
        socket.writeData(delegate->chatSessionEnterPacket(), kEnterTimeout, kEnterTag);
    socket.readDataWithTimeout(-1, 0);
}

void LiveChatSession::onSocketDidReadData(AsyncSocket& socket, const std::vector<uint8_t>& data, long)
{
    auto self = shared_from_this(); // a handler may leave the room
    // A line received after the enter proves the session: drops from now on start a new count.
    if (m_entered && std::find(data.begin(), data.end(), '\n') != data.end())
        m_reConnectCount = 0;
    auto delegate = m_delegate.lock();
    SocketResponseParseMethod::socketResponseParseMessage(m_buffer, data, delegate.get());
    if (!m_left && m_socket.get() == &socket)
        socket.readDataWithTimeout(-1, 0);
}

void LiveChatSession::onSocketDidWriteData(AsyncSocket&, long tag)
{
    Log::write("client Request CMD:" + std::to_string(tag));
    if (m_left)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->chatSessionDidWrite(tag);
}

double LiveChatSession::onSocketShouldTimeoutWriteWithTag(AsyncSocket&, long tag, double elapsed, std::size_t)
{
    // The connection closes, and the reconnect enters again first. A late enter line is given
    // one more time-out, never written twice: a second copy would enter the room twice.
    if (tag != kEnterTag || m_left || elapsed >= kEnterPatience)
        return -1;
    Log::write("client enter line late, waiting for it");
    return kEnterTimeout;
}

void LiveChatSession::onSocketWillDisconnectWithError(AsyncSocket&, const Error& error)
{
    if (m_timer) {
        stopHeartbeat();
        if (!Reachability::isReachable())
            if (auto delegate = m_delegate.lock())
                delegate->chatSessionNetworkLost();
    }
    Log::write("client willDisconnectWithError:" + error.description());
}

void LiveChatSession::onSocketDidDisconnect(AsyncSocket&)
{
    // A connection that stayed entered a while was a good one, however quiet the room.
    if (m_entered && Clock::now() - m_enteredAt >= kStayedUp)
        m_reConnectCount = 0;
    m_entered = false;
    m_connecting = false;
    ++m_reConnectCount;
    if (!m_left && m_reConnectCount <= kMaxReconnects) {
        m_connecting = true;
        const auto delay = kFirstReconnectDelay * (1 << (m_reConnectCount - 1));
        RunLoop::main().performAfter(delay, this, "connect", [weak = weak_from_this()] {
            if (auto self = weak.lock(); self && !self->m_left)
                self->connect();
        });
    }
    Log::write("client onSocketDidDisconnect");
}

void LiveChatSession::sendHearbeatRequest()
{
    write(SocketRequestMethod::packageSendHeart(), -1, kHeartbeatTag);
    if (auto delegate = m_delegate.lock())
        delegate->chatSessionHeartbeat();
}

void LiveChatSession::stopHeartbeat()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}
