#pragma once
#include "platform/foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// What a connection reports to its socket.
struct SocketEvent {
    enum class Kind { Connected, Read, Wrote, Closed };
    Kind kind;
    std::vector<uint8_t> data;  // Read: the bytes that arrived
    std::optional<Error> error; // Closed: why; none when the socket asked for the close
};

// One connection under an AsyncSocket: TCP in the program, a scripted peer in tests. Its
// methods are called on the main thread; it reports through its sink, from any thread, in
// order, and reports nothing after Closed.
class SocketTransport {
public:
    using EventSink = std::function<void(SocketEvent event)>;

    virtual ~SocketTransport() = default;

    // Queues bytes after those already queued; Wrote comes once they are all sent. The tag is
    // the socket's, for a transport that records what it was given.
    virtual void write(std::vector<uint8_t> bytes, long tag) = 0;
    // One Read with the next bytes that arrive, as many as are there.
    virtual void readSome() = 0;
    // How much of the oldest unfinished write has been sent. Safe from the main thread.
    virtual std::size_t currentWriteBytesDone() const = 0;
    // Stops reading, sends what is queued (a Wrote for each), ends the stream and reports
    // Closed; before the connection is made it closes at once.
    virtual void closeAfterWriting() = 0;
    // Drops what is queued and closes now; Closed unless already reported.
    virtual void close() = 0;
};

// Opens a connection to host and port, or fails at once with `error` set and no transport.
using SocketTransportFactory = std::function<std::shared_ptr<SocketTransport>(
    const std::string& host, int port, SocketTransport::EventSink sink, Error* error)>;

} // namespace lumora
