/*
 * Runs a line-based chat server on the loopback address, with ways to push bytes, drop connections
 * and change its behaviour from outside. One thread runs the io_context and owns the sockets and
 * Connection objects; the public methods reach them by posting tasks to it. What other threads may
 * see or set (session records, mode, flood limit, bans) is guarded by the mutex, and changes to
 * the records wake waitForLines(). Bytes go from read() through receive() to handleLine(), which
 * enters a room, leaves it or chats; replies go out through write(). The mutex is not recursive,
 * so code that ends in close() or update() must not hold it.
 */
#include "tools/standin/ChatServer.h"

#include "tools/standin/ChatLines.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace lumora {
namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kHeartbeat = "HEARTBEAT_REQUEST";
// A longer line is dropped whole, so that a peer cannot make the server hold unbounded bytes.
constexpr size_t kMostLineBytes = 64 * 1024;
constexpr size_t kMostRecordedLines = 1000;
// A peer that stops reading is closed once this much waits to be written to it.
constexpr size_t kMostQueuedBytes = 8 * 1024 * 1024;

// The network side of a connection, used on the server's thread without a lock. Pending handlers
// hold a shared pointer to it, so it outlives its removal from the map. What tests see of it is
// kept apart, in its ChatSessionRecord.
struct Connection {
    explicit Connection(tcp::socket s, int connectionId)
        : socket(std::move(s))
        , id(connectionId)
    {
    }
    tcp::socket socket;
    int id;
    std::array<char, 4096> readBuffer{};
    std::string pending; // the start of a line whose "\n" has not arrived
    bool skippingLongLine = false;
    bool reading = false;
    // The front is the text being written now. It stays in place until its write ends, since the
    // socket reads straight from it; adding to the back of a deque doesn't move it.
    std::deque<std::string> writes;
    // The sum of the sizes in `writes`, including the one being written.
    size_t queuedBytes = 0;
    bool writing = false;
    std::deque<SteadyClock::time_point> chatTimes; // of recent chat lines, for the flood limit
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Cuts bytes into pieces of the given sizes; whatever the sizes leave over is the last piece.
std::vector<std::string> cut(const std::string& bytes, const std::vector<size_t>& sizes)
{
    // "abcdef" with sizes {2, 3} gives "ab", "cde" and "f". Empty bytes give one empty piece, so
    // the result is never empty and writePieces() can take its first element.
    std::vector<std::string> pieces;
    size_t at = 0;
    for (size_t size : sizes) {
        if (at >= bytes.size())
            break;
        pieces.push_back(bytes.substr(at, size));
        at += pieces.back().size();
    }
    if (at < bytes.size() || pieces.empty())
        pieces.push_back(bytes.substr(at));
    return pieces;
}

} // namespace

struct ChatServer::Impl {
    explicit Impl(RoomKeys keys)
        : roomKeys(std::move(keys))
    {
    }

    // On the server's thread.
    bool listen();
    void accept();
    void read(const ConnectionPtr& connection);
    void receive(const ConnectionPtr& connection, std::string_view bytes);
    void handleLine(const ConnectionPtr& connection, const std::string& line);
    void enter(const ConnectionPtr& connection, const nlohmann::json& message);
    void chat(const ConnectionPtr& connection, const nlohmann::json& message);
    void write(const ConnectionPtr& connection, std::string bytes);
    void writeNext(const ConnectionPtr& connection);
    void writePieces(int connection, std::vector<std::string> pieces, size_t index, std::chrono::milliseconds gap);
    void close(const ConnectionPtr& connection);
    void applyMode(ChatMode mode);
    void runOnServerThread(std::function<void()> task);

    // Any thread, under the mutex.
    ChatSessionRecord& record(int id) { return records[static_cast<size_t>(id - 1)]; }
    std::vector<int> roomConnections(const std::string& roomId, const std::string& userId = {}) const;
    // Takes the mutex itself, so the caller must not hold it; `change` runs under it and must not
    // lock it again.
    void update(int id, const std::function<void(ChatSessionRecord&)>& change);

    RoomKeys roomKeys;
    asio::io_context io;
    // Keeps io.run() from returning while nothing is pending, as when the listener is closed and
    // no one is connected.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor acceptor{io};
    std::thread thread;
    // Atomic because port() reads it from other threads. It is 0 when stopped and holds the real
    // port once listening.
    std::atomic<int> port{0};
    std::map<int, ConnectionPtr> connections; // the server's thread only

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Ids count from 1 and are never reused: records stay after a connection closes and across
    // stop() and start(). Growth may move the records, so a reference to one is good only under
    // the lock.
    std::vector<ChatSessionRecord> records; // record(id) is connection id's
    ChatMode mode = ChatMode::Serve;
    size_t floodLines = 5;
    std::chrono::milliseconds floodWindow{3000};
    std::set<std::pair<std::string, std::string>> banned; // room id, user id
};

// Runs on the caller's thread in start(), before the server's thread exists, and on the server's
// thread when applyMode() reopens the listener. Each step is tried only if the one before it
// succeeded.
bool ChatServer::Impl::listen()
{
    asio::error_code error;
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port.load()));
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        // An acceptor left open would make the next open() fail, so it is closed before giving up.
        acceptor.close(error);
        return false;
    }
    // With port 0 the system picks a free port. Storing it here lets a listener closed by
    // ChatMode::Refuse come back on the same port.
    port = acceptor.local_endpoint().port();
    accept();
    return true;
}

// Takes one connection and then starts itself again, also after a failed accept; the chain ends
// when the listener is closed.
void ChatServer::Impl::accept()
{
    acceptor.async_accept([this](asio::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (!error) {
            int id = 0;
            bool closeAtOnce = false;
            {
                std::lock_guard lock(mutex);
                // A connection that is closed at once still gets a record, with `open` false, so
                // that a test can see the attempt.
                closeAtOnce = mode == ChatMode::AcceptThenClose;
                records.push_back({});
                id = static_cast<int>(records.size());
                record(id).id = id;
                record(id).open = !closeAtOnce;
            }
            changed.notify_all();
            if (closeAtOnce) {
                socket.close(error);
            } else {
                socket.set_option(tcp::no_delay(true), error);
                // Readiness can be reported with nothing to read; a blocking read would then stall
                // the one thread that serves all connections.
                socket.non_blocking(true, error);
                auto connection = std::make_shared<Connection>(std::move(socket), id);
                connections[id] = connection;
                read(connection);
            }
        }
        accept();
    });
}

// Waits until bytes are there and only then takes them, so that a server told to stop reading
// leaves them unread in the connection.
void ChatServer::Impl::read(const ConnectionPtr& connection)
{
    // One wait at a time: applyMode() calls this for connections that may already be waiting.
    if (connection->reading || !connection->socket.is_open())
        return;
    connection->reading = true;
    connection->socket.async_wait(tcp::socket::wait_read, [this, connection](asio::error_code error) {
        connection->reading = false;
        if (error) {
            if (error != asio::error::operation_aborted)
                close(connection);
            return;
        }
        {
            std::lock_guard lock(mutex);
            // Returning without a new wait is what stops the reading. It goes on when applyMode()
            // gets ChatMode::Serve and calls read() again.
            if (mode == ChatMode::StopReading)
                return;
        }
        size_t size = connection->socket.read_some(asio::buffer(connection->readBuffer), error);
        // With would_block nothing was read, so receive() gets no bytes and a new wait follows.
        // The peer's orderly end also arrives as an error and closes the connection.
        if (error && error != asio::error::would_block) {
            close(connection);
            return;
        }
        receive(connection, {connection->readBuffer.data(), size});
        read(connection);
    });
}

// Joins lines across reads: "ab" followed by "c\nd" handles "abc" and keeps "d" pending. The loop
// also checks the socket, because handling a line may close the connection and the rest must then
// be ignored.
void ChatServer::Impl::receive(const ConnectionPtr& connection, std::string_view bytes)
{
    while (!bytes.empty() && connection->socket.is_open()) {
        size_t end = bytes.find('\n');
        std::string_view part = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!connection->skippingLongLine)
            connection->pending.append(part);
        // Checked after each part, so `pending` exceeds the limit by at most one read buffer
        // before it is emptied.
        if (connection->pending.size() > kMostLineBytes) {
            connection->pending.clear();
            connection->skippingLongLine = true;
        }
        if (end == std::string_view::npos)
            return;
        std::string line = std::move(connection->pending);
        connection->pending.clear();
        // The "\n" just found ends the overlong line, so the next line is handled normally.
        if (connection->skippingLongLine)
            connection->skippingLongLine = false;
        else
            handleLine(connection, line);
    }
}

// Records the line before interpreting it, so tests also see heartbeats and text that isn't JSON.
// Past the limit the oldest line goes, so `lines` holds the latest ones.
void ChatServer::Impl::handleLine(const ConnectionPtr& connection, const std::string& line)
{
    update(connection->id, [&](ChatSessionRecord& session) {
        session.lines.push_back(line);
        if (session.lines.size() > kMostRecordedLines)
            session.lines.erase(session.lines.begin());
        if (line == kHeartbeat)
            ++session.heartbeats;
    });
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and ends
    // here, as the heartbeat does.
    auto message = nlohmann::json::parse(line, nullptr, false);
    if (!message.is_object())
        return;
    switch (chatlines::integerOf(message.value("cmd", nlohmann::json()))) {
    case 201:
        return enter(connection, message);
    // Leaving keeps the connection open, and a later 201 can enter a room again. The record keeps
    // the last room and user.
    case 202:
        return update(connection->id, [](ChatSessionRecord& session) {
            session.entered = false;
            session.left = true;
        });
    case 501:
        return chat(connection, message);
    default:
        return;
    }
}

// A room without a key refuses just as a wrong key does. A refused attempt also ends an earlier
// stay, and the record shows the refusal before close() marks it closed. An accepted one replaces
// the room, which is how a connection moves to another.
void ChatServer::Impl::enter(const ConnectionPtr& connection, const nlohmann::json& message)
{
    auto field = [&](const char* name) { return chatlines::textOf(message.value(name, nlohmann::json())); };
    std::string roomId = field("roomid");
    auto key = roomKeys(roomId);
    bool accepted = key && *key == field("key");
    update(connection->id, [&](ChatSessionRecord& session) {
        session.entered = accepted;
        session.enterRefused = !accepted;
        session.left = false;
        if (accepted) {
            session.roomId = roomId;
            session.userId = field("userid");
            session.nickName = field("nickname");
            session.richLevel = field("richlevel");
        }
    });
    if (!accepted)
        close(connection);
}

// Copies what it needs under the lock and releases it before writing, since write() may close a
// connection and close() locks the mutex again.
void ChatServer::Impl::chat(const ConnectionPtr& connection, const nlohmann::json& message)
{
    ChatSessionRecord sender;
    bool isBanned = false;
    size_t mostLines = 0;
    std::chrono::milliseconds window{};
    {
        std::lock_guard lock(mutex);
        sender = record(connection->id);
        isBanned = banned.count({sender.roomId, sender.userId}) > 0;
        mostLines = floodLines;
        window = floodWindow;
    }
    if (!sender.entered)
        return;
    // Checked before the flood count, so lines of a banned user don't use up his limit.
    if (isBanned)
        return write(connection, chatlines::encode(chatlines::error(611)));
    auto now = SteadyClock::now();
    auto& times = connection->chatTimes;
    // A sliding window: with 5 lines in 3000 ms, a sixth line sent 500 ms after the first finds
    // six times and gets error 605. Refused lines are counted too, so sending on without a pause
    // prolongs the refusal. The time just added has age zero, which keeps the queue from running
    // empty.
    times.push_back(now);
    while (now - times.front() > window)
        times.pop_front();
    if (times.size() > mostLines)
        return write(connection, chatlines::encode(chatlines::error(605)));

    // Room and sender id come from the session record, so the line can't name a different room or
    // sender.
    auto received = chatlines::receivedChat(message, {sender.userId, sender.nickName, sender.richLevel, {}}, sender.roomId);
    bool isPrivate = received["content"]["issecrect"] == 1;
    std::vector<int> targets;
    {
        std::lock_guard lock(mutex);
        targets = roomConnections(sender.roomId, isPrivate ? chatlines::textOf(received["content"]["receiverid"]) : "");
    }
    // The sender sees his private line too; the check avoids a second copy when he is among the
    // targets. A public line reaches him as a member of the room.
    if (isPrivate && std::find(targets.begin(), targets.end(), connection->id) == targets.end())
        targets.push_back(connection->id);
    std::string line = chatlines::encode(received);
    // Looked up by id because a connection may have closed since the targets were gathered.
    for (int id : targets)
        if (auto it = connections.find(id); it != connections.end())
            write(it->second, line);
}

// Queues the bytes and starts writing if nothing is under way, so writes to one socket don't
// overlap and keep their order. Bytes for a closed socket are dropped.
void ChatServer::Impl::write(const ConnectionPtr& connection, std::string bytes)
{
    if (!connection->socket.is_open())
        return;
    connection->queuedBytes += bytes.size();
    if (connection->queuedBytes > kMostQueuedBytes)
        return close(connection);
    connection->writes.push_back(std::move(bytes));
    if (!connection->writing)
        writeNext(connection);
}

// Writes the front of the queue, and the handler calls this again until the queue is empty.
// Clearing `writing` then lets the next write() start it anew.
void ChatServer::Impl::writeNext(const ConnectionPtr& connection)
{
    if (connection->writes.empty() || !connection->socket.is_open()) {
        connection->writing = false;
        return;
    }
    connection->writing = true;
    asio::async_write(connection->socket, asio::buffer(connection->writes.front()),
                      [this, connection](asio::error_code error, size_t) {
                          // close() has emptied the queue of a connection closed meanwhile.
                          if (connection->writes.empty())
                              return;
                          connection->queuedBytes -= connection->writes.front().size();
                          connection->writes.pop_front();
                          if (error) {
                              close(connection);
                              return;
                          }
                          writeNext(connection);
                      });
}

// Sends one piece and sets a timer for the next. The connection is looked up by id each time, so
// closing it during a gap ends the series. Other lines written during a gap may land between two
// pieces.
void ChatServer::Impl::writePieces(int id, std::vector<std::string> pieces, size_t index, std::chrono::milliseconds gap)
{
    auto it = connections.find(id);
    if (it == connections.end())
        return;
    write(it->second, pieces[index]);
    if (index + 1 >= pieces.size())
        return;
    // The handler holds the timer, because destroying it would cancel the wait.
    auto timer = std::make_shared<asio::steady_timer>(io, gap);
    timer->async_wait([this, timer, id, pieces = std::move(pieces), index, gap](asio::error_code error) mutable {
        if (!error)
            writePieces(id, std::move(pieces), index + 1, gap);
    });
}

// May be called again for a connection already closed. The session record stays, marked as neither
// open nor entered.
void ChatServer::Impl::close(const ConnectionPtr& closing)
{
    // `closing` may be the map's own entry, which the erase below frees.
    const ConnectionPtr connection = closing;
    asio::error_code ignored;
    connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
    connection->socket.close(ignored);
    connection->writes.clear();
    connection->queuedBytes = 0;
    connection->writing = false;
    connections.erase(connection->id);
    update(connection->id, [](ChatSessionRecord& session) {
        session.open = false;
        session.entered = false;
    });
}

// Refuse closes the listener but leaves existing connections alone; the other modes reopen it if
// needed. setMode() has stored the mode already, so the read and accept handlers go by the new
// one.
void ChatServer::Impl::applyMode(ChatMode newMode)
{
    asio::error_code ignored;
    if (newMode == ChatMode::Refuse) {
        acceptor.close(ignored);
        return;
    }
    if (!acceptor.is_open())
        listen();
    // Restarts reading on connections that stopped; read() ignores those still waiting.
    if (newMode == ChatMode::Serve)
        for (auto& [id, connection] : connections)
            read(connection);
}

// Gives the ids in the order of connecting. An empty user id matches everyone in the room, and a
// user with several connections there appears once for each.
std::vector<int> ChatServer::Impl::roomConnections(const std::string& roomId, const std::string& userId) const
{
    std::vector<int> ids;
    for (const auto& session : records)
        if (session.open && session.entered && session.roomId == roomId && (userId.empty() || session.userId == userId))
            ids.push_back(session.id);
    return ids;
}

void ChatServer::Impl::update(int id, const std::function<void(ChatSessionRecord&)>& change)
{
    {
        std::lock_guard lock(mutex);
        change(record(id));
    }
    changed.notify_all();
}

// Runs `task` on the server's thread and waits (bounded) until it has run, so that a test's
// next step sees its effect.
void ChatServer::Impl::runOnServerThread(std::function<void()> task)
{
    if (!thread.joinable())
        return;
    // Shared with the task because the wait may time out first, and the task must still have a
    // promise to fulfil. Calling this from the server's thread would block the very thread that
    // has to run the task.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    asio::post(io, [task = std::move(task), done] {
        task();
        done->set_value();
    });
    finished.wait_for(std::chrono::seconds(5));
}

ChatServer::ChatServer(RoomKeys roomKeys)
    : m_impl(std::make_unique<Impl>(std::move(roomKeys)))
{
}

// Joins the thread before Impl goes; destroying a joinable std::thread would end the program.
ChatServer::~ChatServer() { stop(); }

bool ChatServer::start(int port)
{
    Impl& impl = *m_impl;
    if (impl.thread.joinable())
        return false;
    impl.port = port;
    // After a stop() the io_context stays stopped, and run() would return at once without this.
    impl.io.restart();
    // Listening starts before the thread does, so a failure is returned to the caller and a client
    // can connect as soon as start() returns true.
    if (!impl.listen())
        return false;
    impl.work.emplace(impl.io.get_executor());
    impl.thread = std::thread([&impl] { impl.io.run(); });
    return true;
}

// The sockets are closed on their own thread, listener first so that no new connection slips in.
// By the time join() returns, the records show these connections closed. It must not be called
// from the server's thread, which can't join itself.
void ChatServer::stop()
{
    Impl& impl = *m_impl;
    if (!impl.thread.joinable())
        return;
    asio::post(impl.io, [&impl] {
        asio::error_code ignored;
        impl.acceptor.close(ignored);
        // A copy, since close() erases from the map this loop would otherwise be walking.
        auto open = impl.connections;
        for (auto& [id, connection] : open)
            impl.close(connection);
        impl.work.reset();
        impl.io.stop();
    });
    impl.thread.join();
    impl.port = 0;
}

int ChatServer::port() const { return m_impl->port; }

size_t ChatServer::pushLine(const std::string& roomId, const std::string& line)
{
    return pushLineToUser(roomId, {}, line);
}

// The lock ends before pushBytes(), which takes it again. A missing "\n" is added, and the result
// counts the connections found, not the lines delivered.
size_t ChatServer::pushLineToUser(const std::string& roomId, const std::string& userId, const std::string& line)
{
    std::vector<int> ids;
    {
        std::lock_guard lock(m_impl->mutex);
        ids = m_impl->roomConnections(roomId, userId);
    }
    for (int id : ids)
        pushBytes(id, line.empty() || line.back() != '\n' ? line + "\n" : line, {}, {});
    return ids.size();
}

bool ChatServer::pushBytes(int connection, const std::string& bytes, const std::vector<size_t>& pieces,
                           std::chrono::milliseconds gap)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (connection < 1 || static_cast<size_t>(connection) > m_impl->records.size() ||
            !m_impl->record(connection).open)
            return false;
    }
    // True therefore means the bytes were handed to the server's thread, not that they have been
    // sent.
    asio::post(m_impl->io, [impl = m_impl.get(), connection, pieces = cut(bytes, pieces), gap]() mutable {
        impl->writePieces(connection, std::move(pieces), 0, gap);
    });
    return true;
}

size_t ChatServer::pushRoomBytes(const std::string& roomId, const std::string& bytes, const std::vector<size_t>& pieces,
                                 std::chrono::milliseconds gap)
{
    std::vector<int> ids;
    {
        std::lock_guard lock(m_impl->mutex);
        ids = m_impl->roomConnections(roomId);
    }
    for (int id : ids)
        pushBytes(id, bytes, pieces, gap);
    return ids.size();
}

std::vector<ChatSessionRecord> ChatServer::sessions() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->records;
}

// The predicate runs with the mutex held, at once and after each wake-up, so it must use the
// records it is given and not call sessions(). The result is false if it still fails when the time
// is up.
bool ChatServer::waitForLines(const std::function<bool(const std::vector<ChatSessionRecord>&)>& predicate,
                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, timeout, [&] { return predicate(m_impl->records); });
}

// Waits for the server's thread, so after a true result sessions() normally shows the connection
// closed; the wait is limited to 5 seconds.
bool ChatServer::dropConnection(int connection)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (connection < 1 || static_cast<size_t>(connection) > m_impl->records.size() ||
            !m_impl->record(connection).open)
            return false;
    }
    m_impl->runOnServerThread([impl = m_impl.get(), connection] {
        if (auto it = impl->connections.find(connection); it != impl->connections.end())
            impl->close(it->second);
    });
    return true;
}

// The mode is stored before it is applied, because the reads that applyMode() restarts check it
// and would stop again on the old one.
void ChatServer::setMode(ChatMode mode)
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->mode = mode;
    }
    m_impl->runOnServerThread([impl = m_impl.get(), mode] { impl->applyMode(mode); });
}

// Applies from the next chat line on; the times already noted for a connection still count.
void ChatServer::setFloodLimit(size_t lines, std::chrono::milliseconds window)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->floodLines = lines;
    m_impl->floodWindow = window;
}

// The user stays connected and in the room; his chat lines there are answered with error 611
// instead of being passed on.
void ChatServer::banUser(const std::string& roomId, const std::string& userId)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->banned.insert({roomId, userId});
}

} // namespace lumora
