#pragma once
#include "platform/net/SocketTransport.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// One connection an AsyncSocket opened while a FakeSocketNetwork was installed. The test plays
// the network and the peer; what it makes happen reaches the socket's delegate on the main
// loop's next turns, as a real connection's events would.
class FakeSocketConnection final : public SocketTransport {
public:
    struct Written {
        std::string bytes;
        long tag;
    };

    FakeSocketConnection(std::string host, int port, EventSink sink);

    const std::string& host() const { return m_host; }
    int port() const { return m_port; }

    // The connection is made. Writes asked for before then complete now, unless held.
    void acceptConnect();
    // The connect is refused, or a made connection fails (reset, unreachable).
    void failWithError(Error error);
    // The peer ends the stream.
    void peerClose();
    // One chunk arrives; each read takes one chunk, and chunks wait for reads.
    void receive(std::string_view bytes);

    // While held, writes do not complete: a peer that reads nothing, a write that times out.
    void holdWrites(bool hold) { m_holdWrites = hold; }
    void completeHeldWrites();
    void setCurrentWriteBytesDone(std::size_t done) { m_bytesDone = done; }

    // Every write the socket handed over, in order, completed or not.
    const std::vector<Written>& written() const { return m_written; }
    std::string writtenText() const;
    bool closed() const { return m_closed; }
    bool askedToCloseAfterWriting() const { return m_closeAfterWriting; }

    void write(std::vector<uint8_t> bytes, long tag) override;
    void readSome() override;
    std::size_t currentWriteBytesDone() const override { return m_bytesDone; }
    void closeAfterWriting() override;
    void close() override;

private:
    void emit(SocketEvent event);
    void serveReads();
    void closeWhenFlushed();

    std::string m_host;
    int m_port;
    EventSink m_sink;
    bool m_connected = false;
    bool m_finished = false;
    bool m_closed = false;
    bool m_closeAfterWriting = false;
    bool m_holdWrites = false;
    bool m_readWanted = false;
    std::size_t m_unfinishedWrites = 0;
    std::size_t m_bytesDone = 0;
    std::deque<std::string> m_chunks;
    std::vector<Written> m_written;
};

// While it lives, every AsyncSocket connects through it instead of TCP; it keeps each
// connection, newest last.
class FakeSocketNetwork {
public:
    FakeSocketNetwork();
    ~FakeSocketNetwork();
    FakeSocketNetwork(const FakeSocketNetwork&) = delete;
    FakeSocketNetwork& operator=(const FakeSocketNetwork&) = delete;

    // Connects fail at once with this error (connectToHost returns false) until reset.
    void refuseConnectsAtOnce(std::optional<Error> error) { m_refusal = std::move(error); }

    const std::vector<std::shared_ptr<FakeSocketConnection>>& connections() const { return m_connections; }
    FakeSocketConnection& last() { return *m_connections.back(); }

private:
    std::optional<Error> m_refusal;
    std::vector<std::shared_ptr<FakeSocketConnection>> m_connections;
};

} // namespace lumora
