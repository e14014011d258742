#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocketError.h"
#include "platform/net/SocketTransport.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class AsyncSocket;

// What a socket tells its owner, on the main thread, in the run-loop mode it was given.
class AsyncSocketDelegate {
public:
    virtual ~AsyncSocketDelegate() = default;

    virtual void onSocketDidConnectToHost(AsyncSocket& socket, const std::string& host, int port) {}
    virtual void onSocketDidReadData(AsyncSocket& socket, const std::vector<uint8_t>& data, long tag) {}
    virtual void onSocketDidWriteData(AsyncSocket& socket, long tag) {}
    // A write has not finished within its time-out; `elapsed` counts every extension so far.
    // A positive answer gives it that many more seconds; otherwise the connection closes with
    // AsyncSocketWriteTimeoutError.
    virtual double onSocketShouldTimeoutWriteWithTag(AsyncSocket& socket, long tag, double elapsed,
                                                     std::size_t bytesDone)
    {
        return -1;
    }
    // The connection is closing on a failure: a refused connect, a peer that ended the stream,
    // a time-out. onSocketDidDisconnect follows.
    virtual void onSocketWillDisconnectWithError(AsyncSocket& socket, const Error& error) {}
    // The connection is gone; the socket can connect again.
    virtual void onSocketDidDisconnect(AsyncSocket& socket) {}
};

// An asynchronous TCP socket on the main run loop. The network work runs on a thread of its
// own; every event reaches the delegate on the main loop, in a pass that serves the socket's
// run-loop mode. Reads hand up whatever has arrived, in arbitrary chunks; several reads and
// writes may wait at once and are served in order. After the socket or its delegate is gone,
// and after onSocketDidDisconnect, nothing more of that connection is delivered.
// Time-outs are in seconds on the platform clock; a negative one means none.
class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
public:
    // Writes waiting to be sent beyond this close the connection (AsyncSocketWriteQueueFullError):
    // a peer that stops reading costs at most this much memory.
    static constexpr std::size_t kMaxQueuedWriteBytes = 1 << 20;
    // How long a disconnect, or a dropped socket, keeps sending what was queued before.
    static constexpr Clock::Duration kDisconnectFlushTimeout = std::chrono::seconds(5);

    static std::shared_ptr<AsyncSocket> create(std::weak_ptr<AsyncSocketDelegate> delegate);
    // Sends what is queued, within kDisconnectFlushTimeout, and tells the delegate nothing.
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    void setDelegate(std::weak_ptr<AsyncSocketDelegate> delegate) { m_delegate = std::move(delegate); }
    // Default until set; Common keeps events coming while a scroll view is dragged.
    void setRunLoopModes(RunLoopMode mode) { m_mode->store(mode); }

    // Starts connecting. False, with `error` set when given, when the socket is not idle or the
    // address is unusable; a connect that fails later ends in will-disconnect and disconnected.
    bool connectToHost(const std::string& host, int port, Error* error);
    bool isConnected() const { return m_state == State::Connected; }
    // Writes and reads asked for while the socket is neither connecting nor connected are dropped.
    void writeData(std::vector<uint8_t> data, double timeout, long tag);
    // A read that times out closes the connection with AsyncSocketReadTimeoutError.
    void readDataWithTimeout(double timeout, long tag);
    // Drops the waiting reads, sends the queued writes (a written event for each), then
    // delivers onSocketDidDisconnect; after kDisconnectFlushTimeout what is left is dropped.
    void disconnect();

    // Where connections come from: TCP, unless a test installs its fake network. Empty
    // restores TCP.
    static void setTransportFactory(SocketTransportFactory factory);

private:
    enum class State { Idle, Connecting, Connected, Disconnecting, Closing };
    struct PendingWrite {
        long tag;
        double timeout;
        std::size_t size;
    };
    struct PendingRead {
        long tag;
        double timeout;
    };

    explicit AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate);

    SocketTransport::EventSink makeSink();
    void handle(uint64_t generation, SocketEvent event);
    void onConnected();
    void onRead(std::vector<uint8_t> data);
    void onWrote();
    void onClosed(std::optional<Error> error);

    void requestRead();
    void armWriteTimer(double seconds);
    void armReadTimer();
    void onWriteTimeout();
    void onReadTimeout();
    std::shared_ptr<Timer> after(double seconds, void (AsyncSocket::*handler)());
    void stopTimers();

    // Closes the connection at once, then delivers will-disconnect and disconnected: now from a
    // timer, on a later turn from a call of the owner's.
    void closeNow(Error error);
    void closeLater(Error error);
    void leaveConnection();
    void finishClosing(std::optional<Error> error);
    void forgetConnection();
    static void closeWithinBound(const std::shared_ptr<SocketTransport>& transport);

    std::weak_ptr<AsyncSocketDelegate> m_delegate;
    std::shared_ptr<std::atomic<RunLoopMode>> m_mode;
    State m_state = State::Idle;
    uint64_t m_generation = 0; // events of older connections are ignored
    std::shared_ptr<SocketTransport> m_transport;
    std::string m_host;
    int m_port = 0;

    std::deque<PendingWrite> m_writes;
    std::size_t m_queuedWriteBytes = 0;
    std::shared_ptr<Timer> m_writeTimer;
    double m_writeTimerSpan = 0; // seconds the running write timer was set for
    double m_writeElapsed = 0;   // seconds the oldest write has waited so far

    std::deque<PendingRead> m_reads;
    bool m_readInFlight = false;
    std::shared_ptr<Timer> m_readTimer;
};

} // namespace lumora
