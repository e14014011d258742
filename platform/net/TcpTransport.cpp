/*
 * Carries each connection through resolving, connecting, reading and writing as a chain of asio
 * callbacks on one shared thread. The public methods only post work to that thread, so the state
 * needs no lock; the byte count, read directly by callers, is atomic instead. When something
 * changes that may let another step begin, pump looks at the flags and starts the next write, the
 * next read or the orderly close. Closed is reported once, and m_finished, set with it, silences
 * the callbacks still to come.
 */
#include "platform/net/TcpTransport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocketError.h"

#include <asio.hpp>

#include <atomic>
#include <deque>
#include <thread>

namespace lumora::net {

namespace {

// One io_context on a thread of its own serves every socket. Never destroyed: a socket may
// be dropped after every static of the process is gone.
asio::io_context& networkContext()
{
    struct Thread {
        asio::io_context context;
        // Keeps run() from returning while no socket has work pending; without it the thread would
        // end and later posts would never be carried out.
        asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
        Thread()
        {
            RunLoop::main(); // made first, so that it outlives this thread's last post
            std::thread([this] { context.run(); }).detach();
        }
    };
    static Thread* thread = new Thread();
    return thread->context;
}

// A system error keeps its errno value, so a refused connection arrives as ECONNREFUSED in the
// POSIX domain. End of stream and failed name lookups belong to other asio categories and become
// socket errors.
Error errorFrom(const asio::error_code& code)
{
    if (code == asio::error::eof)
        return asyncSocketError(AsyncSocketClosedError, "Socket closed by remote peer");
    if (code.category() == asio::system_category())
        return Error{kPOSIXErrorDomain, code.value(), {{"description", code.message()}}};
    return asyncSocketError(AsyncSocketNetworkError, code.message());
}

// Every member but m_bytesDone belongs to the network thread; the public methods hand their
// work to it.
class TcpTransport final : public SocketTransport, public std::enable_shared_from_this<TcpTransport> {
public:
    explicit TcpTransport(SocketTransport::EventSink sink)
        : m_resolver(networkContext()), m_socket(networkContext()), m_sink(std::move(sink))
    {
    }

    void start(std::string host, int port)
    {
        onNetworkThread([host = std::move(host), port](TcpTransport& self) { self.resolve(host, port); });
    }

    void write(std::vector<uint8_t> bytes, long) override
    {
        onNetworkThread([bytes = std::move(bytes)](TcpTransport& self) mutable {
            // Bytes given before the connection is made are queued too; the pump after connecting
            // sends them.
            if (self.m_finished)
                return;
            self.m_writes.push_back(std::move(bytes));
            self.pump();
        });
    }

    void readSome() override
    {
        onNetworkThread([](TcpTransport& self) {
            self.m_readWanted = true;
            self.pump();
        });
    }

    std::size_t currentWriteBytesDone() const override { return m_bytesDone; }

    void closeAfterWriting() override
    {
        onNetworkThread([](TcpTransport& self) {
            self.m_closeAfterWriting = true;
            if (!self.m_connected) {
                self.emitClosed(std::nullopt);
                self.closeSocket();
            }
            self.pump();
        });
    }

    void close() override
    {
        onNetworkThread([](TcpTransport& self) {
            self.emitClosed(std::nullopt);
            self.closeSocket();
        });
    }

private:
    static constexpr std::size_t kReadChunk = 64 * 1024;

    template <class Work>
    void onNetworkThread(Work work)
    {
        // The captured pointer keeps the transport alive until the work has run, even if its owner
        // lets go meanwhile. With a single thread running the context, work runs in the order it
        // was posted.
        asio::post(networkContext(), [self = shared_from_this(), work = std::move(work)]() mutable { work(*self); });
    }

    void resolve(const std::string& host, int port)
    {
        m_resolver.async_resolve(host, std::to_string(port), [self = shared_from_this()](const asio::error_code& code,
                                                                                        asio::ip::tcp::resolver::results_type found) {
            // A close may have come while the lookup ran, and its callback can already have been
            // queued with success, so each callback checks again.
            if (self->m_finished)
                return;
            if (code)
                return self->fail(code);
            asio::async_connect(self->m_socket, found, [self](const asio::error_code& connectCode,
                                                              const asio::ip::tcp::endpoint&) {
                if (self->m_finished)
                    return;
                if (connectCode)
                    return self->fail(connectCode);
                asio::error_code ignored;
                self->m_socket.set_option(asio::ip::tcp::no_delay(true), ignored); // chat lines go out at once
                self->m_connected = true;
                self->emit({SocketEvent::Kind::Connected, {}, {}});
                self->pump();
            });
        });
    }

    // Starts whatever can start now.
    void pump()
    {
        if (!m_connected || m_finished)
            return;
        if (!m_writing && !m_writes.empty())
            writeNext();
        // A wanted read is a flag, not a count: calls to readSome made before the read starts give
        // one Read between them.
        if (m_readWanted && !m_reading && !m_closeAfterWriting)
            readNext();
        if (m_closeAfterWriting && !m_writing && m_writes.empty())
            endStream();
    }

    void writeNext()
    {
        m_writing = true;
        // A write may take only part of the bytes: of a 10-byte line with 4 sent, the next round
        // offers the 6 from offset 4. The vector must stay at the front, unchanged, until the
        // callback; a push_back on the deque does not move it.
        const auto& bytes = m_writes.front();
        m_socket.async_write_some(
            asio::buffer(bytes.data() + m_bytesDone, bytes.size() - m_bytesDone),
            [self = shared_from_this()](const asio::error_code& code, std::size_t written) {
                self->m_writing = false;
                if (self->m_finished)
                    return;
                if (code)
                    return self->fail(code);
                self->m_bytesDone += written;
                if (self->m_bytesDone == self->m_writes.front().size()) {
                    self->m_writes.pop_front();
                    self->m_bytesDone = 0;
                    // Reported before pump, which may go on to report Closed when this was the
                    // last write.
                    self->emit({SocketEvent::Kind::Wrote, {}, {}});
                }
                self->pump();
            });
    }

    void readNext()
    {
        m_readWanted = false;
        m_reading = true;
        m_readBuffer.resize(kReadChunk);
        m_socket.async_read_some(asio::buffer(m_readBuffer), [self = shared_from_this()](const asio::error_code& code,
                                                                                        std::size_t count) {
            self->m_reading = false;
            // Tested before m_finished, which endStream has already set: while lingering, bytes
            // are dropped and reading goes on until an error or the end of the stream.
            if (self->m_lingering)
                return code ? self->closeSocket() : self->readNext();
            if (self->m_finished)
                return;
            if (code)
                return self->fail(code);
            // The event gets its own copy, since the next read reuses m_readBuffer.
            self->emit({SocketEvent::Kind::Read, {self->m_readBuffer.begin(), self->m_readBuffer.begin() + count}, {}});
            self->pump();
        });
    }

    // Everything queued is sent: the peer is told the stream ends, and what it still sends is
    // read and dropped until it closes too, so that unread bytes do not make the system reset
    // the connection under our last lines. The socket's bound on the flush ends the wait.
    void endStream()
    {
        emitClosed(std::nullopt);
        asio::error_code ignored;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        m_lingering = true;
        // A read already under way takes over the draining from its own callback; a second one
        // would share its buffer.
        if (!m_reading)
            readNext();
    }

    void fail(const asio::error_code& code)
    {
        emitClosed(errorFrom(code));
        closeSocket();
    }

    void emit(SocketEvent event)
    {
        if (!m_finished)
            m_sink(std::move(event));
    }

    void emitClosed(std::optional<Error> error)
    {
        // The flag is set after the event, because emit drops everything once it is set. A second
        // call therefore reports nothing.
        emit({SocketEvent::Kind::Closed, {}, std::move(error)});
        m_finished = true;
    }

    void closeSocket()
    {
        m_lingering = false;
        asio::error_code ignored;
        // Pending operations end with an error; their callbacks find m_finished set and return.
        m_resolver.cancel();
        m_socket.close(ignored);
    }

    asio::ip::tcp::resolver m_resolver;
    asio::ip::tcp::socket m_socket;
    SocketTransport::EventSink m_sink;
    std::deque<std::vector<uint8_t>> m_writes;
    std::atomic<std::size_t> m_bytesDone{0};
    std::vector<uint8_t> m_readBuffer;
    bool m_connected = false;
    bool m_writing = false;
    bool m_readWanted = false;
    bool m_reading = false;
    bool m_closeAfterWriting = false;
    bool m_lingering = false;
    bool m_finished = false; // Closed was reported: nothing more is
};

} // namespace

std::shared_ptr<SocketTransport> openTcpTransport(const std::string& host, int port, SocketTransport::EventSink sink)
{
    auto transport = std::make_shared<TcpTransport>(std::move(sink));
    // Not done in the constructor, because shared_from_this works only once a shared_ptr owns the
    // object.
    transport->start(host, port);
    return transport;
}

} // namespace lumora::net
