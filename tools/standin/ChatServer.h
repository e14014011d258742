#pragma once
#include "tools/standin/ChatSessionRecord.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// How the chat server treats connections, for tests of the client's failure paths.
enum class ChatMode {
    Serve,           // accept, read and answer
    AcceptThenClose, // accept a connection and close it at once
    Refuse,          // stop listening: connects are refused
    StopReading,     // keep connections open but read nothing more (writes to them pile up)
};

// The rooms' chat server on 127.0.0.1: newline-framed lines, one JSON object each, or the
// heartbeat "HEARTBEAT_REQUEST". A connection first enters a room (cmd 201 with the room's
// key), then its public lines (cmd 501) go to every connection of the room as received chat
// lines; 202 leaves. Runs on a thread of its own; every member is thread-safe.
class ChatServer {
public:
    // The key a room expects in the enter line, or nothing for a room that does not exist.
    using RoomKeys = std::function<std::optional<std::string>(const std::string& roomId)>;

    explicit ChatServer(RoomKeys roomKeys);
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Listens on the port (0: a free one). False when it cannot bind.
    bool start(int port = 0);
    void stop();
    int port() const;

    // Sends a line ("\n" added when missing) to every entered connection of the room; the
    // number of connections it went to.
    size_t pushLine(const std::string& roomId, const std::string& line);
    // The same for the connections of one user in the room.
    size_t pushLineToUser(const std::string& roomId, const std::string& userId, const std::string& line);
    // Sends bytes as they stand to one connection (or to a room's connections), written in
    // pieces of the given sizes with `gap` between them (the rest goes last), so that the
    // client reads them apart. False (0) when there is no such open connection.
    bool pushBytes(int connection, const std::string& bytes, const std::vector<size_t>& pieces = {},
                   std::chrono::milliseconds gap = std::chrono::milliseconds(50));
    size_t pushRoomBytes(const std::string& roomId, const std::string& bytes, const std::vector<size_t>& pieces = {},
                         std::chrono::milliseconds gap = std::chrono::milliseconds(50));

    // Connections since start, in order of arrival.
    std::vector<ChatSessionRecord> sessions() const;
    // Waits (real time, bounded) until the predicate holds for the sessions.
    bool waitForLines(const std::function<bool(const std::vector<ChatSessionRecord>&)>& predicate,
                      std::chrono::milliseconds timeout) const;

    // Closes a connection from the server's side. False when it is not open.
    bool dropConnection(int connection);
    void setMode(ChatMode mode);
    // More than `lines` chat lines of one connection within `window` are answered with
    // {"cmd":901,"errorno":605} and not passed on.
    void setFloodLimit(size_t lines, std::chrono::milliseconds window);
    // Chat lines of this user in this room are answered with {"cmd":901,"errorno":611}.
    void banUser(const std::string& roomId, const std::string& userId);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumora
