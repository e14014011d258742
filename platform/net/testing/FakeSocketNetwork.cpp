/*
 * Plays the network for sockets under test: each connect that is not refused makes a connection
 * object, which the test and the socket then share. Calls from either side change its flags, and
 * whatever has become due goes through emit to the sink. A chunk is delivered once connection,
 * chunk and read request are all there, in whichever order they came; writes complete at once when
 * connected and not held. After a Closed event nothing more reaches the sink.
 */
#include "platform/net/testing/FakeSocketNetwork.h"

#include "platform/net/AsyncSocket.h"

namespace lumora {

FakeSocketConnection::FakeSocketConnection(std::string host, int port, EventSink sink)
    : m_host(std::move(host)), m_port(port), m_sink(std::move(sink))
{
}

void FakeSocketConnection::emit(SocketEvent event)
{
    if (m_finished)
        return;
    // Set before the sink runs, so that a call it makes back into this connection finds the
    // connection finished already.
    m_finished = event.kind == SocketEvent::Kind::Closed;
    m_sink(std::move(event));
}

void FakeSocketConnection::acceptConnect()
{
    if (m_finished)
        return;
    m_connected = true;
    emit({SocketEvent::Kind::Connected, {}, {}});
    if (!m_holdWrites)
        completeHeldWrites();
    serveReads();
}

void FakeSocketConnection::failWithError(Error error) { emit({SocketEvent::Kind::Closed, {}, std::move(error)}); }

void FakeSocketConnection::peerClose()
{
    failWithError(asyncSocketError(AsyncSocketClosedError, "Socket closed by remote peer"));
}

void FakeSocketConnection::receive(std::string_view bytes)
{
    m_chunks.emplace_back(bytes);
    serveReads();
}

void FakeSocketConnection::readSome()
{
    m_readWanted = true;
    serveReads();
}

void FakeSocketConnection::serveReads()
{
    if (!m_connected || !m_readWanted || m_chunks.empty() || m_closeAfterWriting)
        return;
    // The request and the chunk are both used up before the event goes out, so a readSome made
    // from the sink asks for the next chunk rather than this one again.
    m_readWanted = false;
    const std::string chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    emit({SocketEvent::Kind::Read, {chunk.begin(), chunk.end()}, {}});
}

void FakeSocketConnection::write(std::vector<uint8_t> bytes, long tag)
{
    if (m_finished)
        return;
    m_written.push_back({{bytes.begin(), bytes.end()}, tag});
    ++m_unfinishedWrites;
    if (m_connected && !m_holdWrites)
        completeHeldWrites();
}

void FakeSocketConnection::completeHeldWrites()
{
    if (!m_connected)
        return;
    for (; m_unfinishedWrites > 0; --m_unfinishedWrites)
        emit({SocketEvent::Kind::Wrote, {}, {}});
    m_bytesDone = 0;
    closeWhenFlushed();
}

void FakeSocketConnection::closeAfterWriting()
{
    m_closeAfterWriting = true;
    // Before the connection is made no write can complete, so waiting for them would never end;
    // they stay in m_written without a Wrote event.
    if (!m_connected)
        close();
    else
        closeWhenFlushed();
}

void FakeSocketConnection::closeWhenFlushed()
{
    if (m_closeAfterWriting && m_unfinishedWrites == 0)
        close();
}

void FakeSocketConnection::close()
{
    // Set here alone, so closed() tells that this side closed; a peer's close or a failure ends
    // the events but leaves it false.
    m_closed = true;
    emit({SocketEvent::Kind::Closed, {}, std::nullopt});
}

std::string FakeSocketConnection::writtenText() const
{
    std::string text;
    for (const auto& write : m_written)
        text += write.bytes;
    return text;
}

FakeSocketNetwork::FakeSocketNetwork()
{
    AsyncSocket::setTransportFactory(
        [this](const std::string& host, int port, SocketTransport::EventSink sink,
               Error* error) -> std::shared_ptr<SocketTransport> {
            if (m_refusal) {
                *error = *m_refusal;
                return nullptr;
            }
            m_connections.push_back(std::make_shared<FakeSocketConnection>(host, port, std::move(sink)));
            return m_connections.back();
        });
}

// The factory holds a pointer to this object, so it must be gone before the object is.
FakeSocketNetwork::~FakeSocketNetwork() { AsyncSocket::setTransportFactory(nullptr); }

} // namespace lumora
