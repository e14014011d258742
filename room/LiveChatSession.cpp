#include "room/LiveChatSession.h"

#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "service/SocketRequestMethod.h"
#include "service/SocketResponseParseMethod.h"

#include <algorithm>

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
    if (m_socket && m_socket->isConnected())
        return;
    connect();
}

void LiveChatSession::connect()
{
    if (!m_socket) {
        m_socket = AsyncSocket::create(weak_from_this());
        m_socket->setRunLoopModes(RunLoopMode::Common);
    }
    Error error;
    if (!m_socket->connectToHost(m_host, m_port, &error))
        Log::write("connectToHost error " + error.description());
}

void LiveChatSession::write(std::vector<uint8_t> packet, double timeout, long tag)
{
    if (m_socket)
        m_socket->writeData(std::move(packet), timeout, tag);
}

void LiveChatSession::leave()
{
    m_left = true;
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
    auto delegate = m_delegate.lock();
    if (m_left || !delegate) {
        socket.disconnect();
        return;
    }
    stopHeartbeat();
    m_timer = Timer::scheduled(kHeartbeatInterval, true, [weak = weak_from_this()](Timer&) {
        if (auto self = weak.lock())
            self->sendHearbeatRequest();
    });
    socket.writeData(delegate->chatSessionEnterPacket(), kEnterTimeout, kEnterTag);
    m_entered = true;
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

double LiveChatSession::onSocketShouldTimeoutWriteWithTag(AsyncSocket&, long tag, double, std::size_t)
{
    // No extension: the connection closes and the reconnect enters the room again first.
    if (tag == kEnterTag)
        Log::write("------重发进入房间命令-----");
    return -1;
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
    m_entered = false;
    ++m_reConnectCount;
    if (!m_left && m_reConnectCount <= kMaxReconnects) {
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
