/*
 * Drives one TCP connection at a time through a state machine on the main run loop. The
 * transport's events arrive on its own thread, are posted to the main loop and reach handle, which
 * sorts them by kind. Wrote and Read events carry no tag that is used here, so each is matched to
 * the front of m_writes or m_reads. m_generation changes when a connection starts or is forgotten,
 * which makes late events and timers harmless. Delegate calls come last or are followed by a fresh
 * state check, since the delegate may disconnect.
 */
#include "platform/net/AsyncSocket.h"

#include "platform/net/TcpTransport.h"

namespace lumora {

namespace {

SocketTransportFactory& installedFactory()
{
    static SocketTransportFactory factory;
    return factory;
}

void stopTimer(std::shared_ptr<Timer>& timer)
{
    if (timer)
        timer->invalidate();
    timer.reset();
}

} // namespace

void AsyncSocket::setTransportFactory(SocketTransportFactory factory) { installedFactory() = std::move(factory); }

std::shared_ptr<AsyncSocket> AsyncSocket::create(std::weak_ptr<AsyncSocketDelegate> delegate)
{
    // The constructor is private, so make_shared cannot reach it. Ownership by a shared_ptr is
    // required: makeSink and the timers rely on weak_from_this.
    return std::shared_ptr<AsyncSocket>(new AsyncSocket(std::move(delegate)));
}

AsyncSocket::AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate)
    : m_delegate(std::move(delegate)), m_mode(std::make_shared<std::atomic<RunLoopMode>>(RunLoopMode::Default))
{
}

AsyncSocket::~AsyncSocket()
{
    // No event can reach the socket from here on, as weak pointers to it have expired. The queued
    // writes still go out because closeWithinBound keeps the transport alive by itself.
    stopTimers();
    // A disconnecting transport already has its bound.
    if (m_transport && m_state != State::Disconnecting)
        closeWithinBound(m_transport);
}

bool AsyncSocket::connectToHost(const std::string& host, int port, Error* error)
{
    auto fail = [&](Error reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    // Closing is refused too, so the delegate can reconnect from onSocketDidDisconnect but not
    // from onSocketWillDisconnectWithError.
    if (m_state != State::Idle)
        return fail(asyncSocketError(AsyncSocketBusyError, "Attempting to connect while connected or connecting"));
    if (host.empty() || port < 1 || port > 65535)
        return fail(asyncSocketError(AsyncSocketBadParamError, "No host, or a port outside 1-65535"));

    // Must come before makeSink, which captures the number that handle later compares.
    ++m_generation;
    Error refused;
    const auto& factory = installedFactory();
    auto transport = factory ? factory(host, port, makeSink(), &refused) : net::openTcpTransport(host, port, makeSink());
    if (!transport)
        return fail(std::move(refused));
    m_transport = std::move(transport);
    m_state = State::Connecting;
    m_host = host;
    m_port = port;
    return true;
}

// Runs on the transport's thread: nothing here may touch the socket, which may be going.
SocketTransport::EventSink AsyncSocket::makeSink()
{
    // The sink holds its own share of the mode, so it can read it on the transport's thread even
    // after the socket is gone. The mode is loaded per event, so a change applies to events still
    // to come.
    return [weak = weak_from_this(), generation = m_generation, mode = m_mode](SocketEvent event) {
        RunLoop::main().post(
            [weak, generation, event = std::move(event)]() mutable {
                if (auto self = weak.lock())
                    self->handle(generation, std::move(event));
            },
            mode->load());
    };
}

void AsyncSocket::handle(uint64_t generation, SocketEvent event)
{
    // A first connection runs as generation 1 and forgetting it makes 2, so a Read posted under 1
    // but run afterwards is dropped, even if a new connection has begun as 3.
    if (generation != m_generation)
        return;
    switch (event.kind) {
    case SocketEvent::Kind::Connected: return onConnected();
    case SocketEvent::Kind::Read: return onRead(std::move(event.data));
    case SocketEvent::Kind::Wrote: return onWrote();
    case SocketEvent::Kind::Closed: return onClosed(std::move(event.error));
    }
}

void AsyncSocket::onConnected()
{
    // A connect that completes after disconnect() stops here, and the delegate is not told of it.
    if (m_state != State::Connecting)
        return;
    m_state = State::Connected;
    // Writes and reads queued while connecting had no timer; their time-outs count from this
    // moment.
    if (!m_writes.empty())
        armWriteTimer(m_writes.front().timeout);
    armReadTimer();
    requestRead();
    if (auto delegate = m_delegate.lock())
        delegate->onSocketDidConnectToHost(*this, m_host, m_port);
}

void AsyncSocket::onRead(std::vector<uint8_t> data)
{
    if (m_state != State::Connected || m_reads.empty())
        return;
    m_readInFlight = false;
    const long tag = m_reads.front().tag;
    m_reads.pop_front();
    armReadTimer();
    if (auto delegate = m_delegate.lock())
        delegate->onSocketDidReadData(*this, data, tag);
    // If the delegate queued a read from its callback, that read is already in flight and this
    // call does nothing. Otherwise it starts the next waiting one.
    requestRead();
}

void AsyncSocket::onWrote()
{
    // Disconnecting counts as well, because the writes flushed after disconnect() are still
    // reported.
    if ((m_state != State::Connected && m_state != State::Disconnecting) || m_writes.empty())
        return;
    const PendingWrite done = m_writes.front();
    m_writes.pop_front();
    m_queuedWriteBytes -= done.size;
    stopTimer(m_writeTimer);
    if (m_state == State::Connected && !m_writes.empty())
        armWriteTimer(m_writes.front().timeout);
    if (auto delegate = m_delegate.lock())
        delegate->onSocketDidWriteData(*this, done.tag);
}

// The transport has closed itself; after a disconnect it may still be ending the stream, so it
// is only let go.
void AsyncSocket::onClosed(std::optional<Error> error)
{
    if (m_state == State::Disconnecting)
        error.reset(); // what the owner asked for: whatever ended the flush is no failure
    else if (m_state != State::Connecting && m_state != State::Connected)
        return;
    else if (!error)
        error = asyncSocketError(AsyncSocketClosedError, "Socket closed");
    forgetConnection();
    m_state = State::Closing;
    finishClosing(std::move(error));
}

void AsyncSocket::writeData(std::vector<uint8_t> data, double timeout, long tag)
{
    if (data.empty() || (m_state != State::Connecting && m_state != State::Connected))
        return;
    // The limit is 1048576 bytes: with 1000000 queued, 48576 more fit and 48577 close the
    // connection. One larger write does so even on an empty queue. The close is reported later, so
    // the caller gets no callback inside its own call.
    if (m_queuedWriteBytes + data.size() > kMaxQueuedWriteBytes) {
        closeLater(asyncSocketError(AsyncSocketWriteQueueFullError, "The peer does not take what is written"));
        return;
    }
    m_writes.push_back({tag, timeout, data.size()});
    m_queuedWriteBytes += data.size();
    m_transport->write(std::move(data), tag);
    // Only the oldest write is timed. A later one gets its full time-out when onWrote brings it to
    // the front.
    if (m_state == State::Connected && m_writes.size() == 1)
        armWriteTimer(timeout);
}

void AsyncSocket::readDataWithTimeout(double timeout, long tag)
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    m_reads.push_back({tag, timeout});
    if (m_reads.size() == 1)
        armReadTimer();
    requestRead();
}

void AsyncSocket::requestRead()
{
    // At most one readSome is outstanding, so each Read event answers exactly the front read.
    if (m_state != State::Connected || m_reads.empty() || m_readInFlight)
        return;
    m_readInFlight = true;
    m_transport->readSome();
}

void AsyncSocket::disconnect()
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    // The generation and m_writes stay as they are, so the remaining Wrote events and the final
    // Closed still get through handle. The flush bound replaces the per-operation timers.
    m_state = State::Disconnecting;
    m_reads.clear();
    stopTimers();
    closeWithinBound(m_transport);
}

void AsyncSocket::closeWithinBound(const std::shared_ptr<SocketTransport>& transport)
{
    transport->closeAfterWriting();
    // The closure owns the transport, which lets it outlive the socket until the bound has passed.
    RunLoop::main().performAfter(kDisconnectFlushTimeout, transport.get(), "close",
                                 [transport] { transport->close(); }, RunLoopMode::Common);
}

// ---- time-outs

std::shared_ptr<Timer> AsyncSocket::after(double seconds, void (AsyncSocket::*handler)())
{
    return Timer::scheduled(
        lumora::seconds(seconds), false,
        [weak = weak_from_this(), generation = m_generation, handler](Timer&) {
            if (auto self = weak.lock(); self && self->m_generation == generation)
                ((*self).*handler)();
        },
        m_mode->load());
}

void AsyncSocket::armWriteTimer(double seconds)
{
    stopTimer(m_writeTimer);
    m_writeElapsed = 0;
    if (seconds < 0)
        return;
    m_writeTimerSpan = seconds;
    m_writeTimer = after(seconds, &AsyncSocket::onWriteTimeout);
}

void AsyncSocket::onWriteTimeout()
{
    if (m_state != State::Connected || m_writes.empty())
        return;
    m_writeTimer.reset();
    // Adds up the spans that ran out: a time-out of 10 extended by 5 reports 10 first, then 15.
    m_writeElapsed += m_writeTimerSpan;
    double extension = -1;
    const uint64_t generation = m_generation;
    if (auto delegate = m_delegate.lock())
        extension = delegate->onSocketShouldTimeoutWriteWithTag(*this, m_writes.front().tag, m_writeElapsed,
                                                                m_transport->currentWriteBytesDone());
    // The delegate may have disconnected.
    if (generation != m_generation || m_state != State::Connected)
        return;
    if (extension > 0) {
        m_writeTimerSpan = extension;
        m_writeTimer = after(extension, &AsyncSocket::onWriteTimeout);
    } else {
        closeNow(asyncSocketError(AsyncSocketWriteTimeoutError, "Write operation timed out"));
    }
}

void AsyncSocket::armReadTimer()
{
    stopTimer(m_readTimer);
    if (m_state == State::Connected && !m_reads.empty() && m_reads.front().timeout >= 0)
        m_readTimer = after(m_reads.front().timeout, &AsyncSocket::onReadTimeout);
}

void AsyncSocket::onReadTimeout()
{
    if (m_state == State::Connected)
        closeNow(asyncSocketError(AsyncSocketReadTimeoutError, "Read operation timed out"));
}

void AsyncSocket::stopTimers()
{
    stopTimer(m_writeTimer);
    stopTimer(m_readTimer);
}

// ---- closing

void AsyncSocket::forgetConnection()
{
    ++m_generation;
    m_transport.reset();
    m_writes.clear();
    m_queuedWriteBytes = 0;
    m_reads.clear();
    m_readInFlight = false;
    stopTimers();
}

void AsyncSocket::leaveConnection()
{
    // Needs a live transport, so it must come before forgetConnection, which resets the pointer.
    m_transport->close();
    forgetConnection();
    m_state = State::Closing;
}

void AsyncSocket::closeNow(Error error)
{
    leaveConnection();
    finishClosing(std::move(error));
}

void AsyncSocket::closeLater(Error error)
{
    leaveConnection();
    // Captures the generation already raised by leaveConnection. Until this runs the state is
    // Closing, in which connects are refused and writes and reads dropped.
    RunLoop::main().post(
        [weak = weak_from_this(), generation = m_generation, error = std::move(error)] {
            if (auto self = weak.lock(); self && self->m_generation == generation)
                self->finishClosing(error);
        },
        m_mode->load());
}

void AsyncSocket::finishClosing(std::optional<Error> error)
{
    const uint64_t generation = m_generation;
    if (error)
        if (auto delegate = m_delegate.lock())
            delegate->onSocketWillDisconnectWithError(*this, *error);
    if (generation != m_generation || m_state != State::Closing)
        return;
    // Idle is set before the last callback so that the delegate may call connectToHost from within
    // it.
    m_state = State::Idle;
    if (auto delegate = m_delegate.lock())
        delegate->onSocketDidDisconnect(*this);
}

} // namespace lumora
