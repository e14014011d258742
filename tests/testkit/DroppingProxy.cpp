/*
 * Listens on a loopback port and relays HTTP requests to a server on the same machine, bringing a
 * chosen fault upon some of them. One thread accepts connections and gives each its own serving
 * thread, which cuts requests out of the byte stream and hands them to pass() one at a time. That
 * opens a fresh server connection per request and either relays the reply or plays the fault. The
 * threads share the list of open sockets and the stopping flag under one mutex, so that the
 * destructor can wake blocked reads and join everything.
 */
#include "tests/testkit/DroppingProxy.h"

#include "platform/foundation/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace testkit {

namespace {

std::string lowercased(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F would give as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end
        // the whole test process. One send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Reads into `buffer` until it holds `terminator`; the bytes up to and with it are taken out.
std::optional<std::string> readThrough(int fd, std::string& buffer, std::string_view terminator)
{
    for (;;) {
        if (auto end = buffer.find(terminator); end != std::string::npos) {
            std::string head = buffer.substr(0, end + terminator.size());
            // Bytes past the terminator stay in the buffer: they are the start of a body or of the
            // next request.
            buffer.erase(0, end + terminator.size());
            return head;
        }
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, size_t(n));
    }
}

// The value of a header in a head, lowercased; "" when absent.
std::string headerValue(const std::string& head, const std::string& name)
{
    const std::string lower = lowercased(head);
    // `name` must be given in lower case. The leading line break keeps a match from starting in
    // the middle of another header's name.
    const auto at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    // The 3 covers the line break and the colon: for "content-length" the value starts 17
    // characters after the match.
    const auto start = at + name.size() + 3;
    std::string value = lower.substr(start, lower.find("\r\n", start) - start);
    value.erase(0, value.find_first_not_of(" \t"));
    return value;
}

// The head without its Connection header, with `connection` in its place (when not empty).
std::string withConnection(const std::string& head, const std::string& connection)
{
    std::string out;
    size_t lineStart = 0;
    while (lineStart < head.size()) {
        // Relies on a head ending in a blank line, as readThrough delivers it, so a line end is
        // found each time.
        const size_t lineEnd = head.find("\r\n", lineStart);
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (line.empty())
            break;
        if (!lowercased(line).starts_with("connection:"))
            out += line + "\r\n";
    }
    if (!connection.empty())
        out += "Connection: " + connection + "\r\n";
    return out + "\r\n";
}

// Returns a connected socket that the caller must close, or -1.
int connectToServer(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

DroppingProxy::DroppingProxy(int serverPort, Which which, int drops, Fault fault)
    : m_serverPort(serverPort)
    , m_which(std::move(which))
    , m_fault(std::move(fault))
    , m_dropsLeft(drops)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    // No port was set before the bind, so the system picked a free one; it is read back here for
    // root().
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, once the listener and the port are ready for it.
    m_acceptor = std::thread([this] { acceptConnections(); });
}

DroppingProxy::~DroppingProxy()
{
    ::shutdown(m_listener, SHUT_RDWR); // ends a pending accept
    // The acceptor goes first, so that no thread is added to m_threads while they are joined
    // below.
    m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Joined with the mutex released, since each serving thread needs it in forget() to finish.
    for (auto& thread : m_threads)
        thread.join();
    ::close(m_listener);
}

std::string DroppingProxy::root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void DroppingProxy::acceptConnections()
{
    for (;;) {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        // Held until the thread is stored, so the new thread cannot forget the socket before then.
        std::lock_guard lock(m_mutex);
        m_open.push_back(client);
        m_threads.emplace_back([this, client] { serve(client); });
    }
}

void DroppingProxy::serve(int client)
{
    std::string buffer;
    for (;;) {
        auto head = readThrough(client, buffer, "\r\n\r\n");
        if (!head)
            break;
        // The "0" in front makes an absent header count as length 0 and leaves a given one as it
        // is: "12" becomes "012", still read as decimal 12.
        const size_t length = std::stoul("0" + headerValue(*head, "content-length"));
        while (buffer.size() < length) {
            char chunk[16384];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffer.append(chunk, size_t(n));
        }
        // The client left in the middle of the body, so the incomplete request is not passed on.
        if (buffer.size() < length)
            break;
        const std::string body = buffer.substr(0, length);
        buffer.erase(0, length);
        if (!pass(client, *head, body))
            break;
    }
    forget(client);
}

// The flag is tested under the same lock as the insertion: a socket is either listed in time for
// the destructor's shutdown or refused. A refused one stays the caller's to close.
bool DroppingProxy::track(int fd)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return false;
    m_open.push_back(fd);
    return true;
}

void DroppingProxy::forget(int fd)
{
    std::lock_guard lock(m_mutex);
    // Removed and closed under one lock; otherwise the destructor could shut down a descriptor
    // number already reused for another socket.
    std::erase(m_open, fd);
    ::close(fd);
}

void DroppingProxy::passLate(int client, const std::string& head, const std::string& body)
{
    char chunk[16384];
    // Counted from before the answer leaves: the test may move the clock as soon as it has it.
    auto due = lumora::Clock::now() + m_fault.late;
    if (m_fault.kind == Fault::AnswerThenPassLate) {
        sendAll(client, m_fault.answer);
    } else {
        while (::recv(client, chunk, sizeof chunk, 0) > 0) {
        }
        // After a silence the delay counts from when the client hung up, not from when its request
        // came.
        due = lumora::Clock::now() + m_fault.late;
    }
    while (lumora::Clock::now() < due) {
        {
            // Checked on each round because a manual clock may never reach `due`, and the
            // destructor would then wait forever in join.
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the test moves the clock meanwhile
    }
    const int server = connectToServer(m_serverPort);
    if (server < 0)
        return;
    if (!track(server)) {
        ::close(server);
        return;
    }
    if (sendAll(server, withConnection(head, "close") + body))
        while (::recv(server, chunk, sizeof chunk, 0) > 0) {
        }
    forget(server);
}

bool DroppingProxy::pass(int client, const std::string& head, const std::string& body)
{
    const bool chosen = m_which(head, body);
    m_chosen += chosen;
    const bool late = m_fault.kind == Fault::AnswerThenPassLate || m_fault.kind == Fault::SilenceThenPassLate;
    // fetch_sub yields the count before the subtraction: with one drop, the first chosen request
    // sees 1 and fails, the next sees 0 and passes. The order of the conditions matters: faults
    // that need the server's reply must not use up a drop here, as they count theirs further down.
    if (chosen && (late || m_fault.kind == Fault::CloseUnsent) && m_dropsLeft.fetch_sub(1) > 0) {
        ++m_dropped;
        if (late)
            passLate(client, head, body);
        return false;
    }
    const int server = connectToServer(m_serverPort);
    if (server < 0)
        return false;
    if (!track(server)) {
        ::close(server);
        return false;
    }
    std::string reply;
    bool keepAlive = false;
    // Asking the server to close after its reply lets the read loops below take the end of the
    // connection as the end of the reply.
    if (sendAll(server, withConnection(head, "close") + body)) {
        if (chosen && m_dropsLeft.fetch_sub(1) > 0) {
            // The server takes the request whole; its reply goes nowhere.
            char chunk[16384];
            while (::recv(server, chunk, sizeof chunk, 0) > 0) {
            }
            ++m_dropped;
            if (m_fault.kind == Fault::Answer)
                sendAll(client, m_fault.answer);
            else if (m_fault.kind == Fault::Silence)
                while (::recv(client, chunk, sizeof chunk, 0) > 0) {
                }
        } else if (auto replyHead = readThrough(server, reply, "\r\n\r\n")) {
            // A reply that says where it ends leaves the client's connection open for the next.
            keepAlive = !headerValue(*replyHead, "content-length").empty() ||
                        headerValue(*replyHead, "transfer-encoding").find("chunked") != std::string::npos;
            // `reply` holds whatever part of the body arrived along with the head. A reply without
            // length or chunking is marked "close", since only the end of the connection tells the
            // client it is complete.
            bool open = sendAll(client, withConnection(*replyHead, keepAlive ? "" : "close") + reply);
            char chunk[16384];
            for (ssize_t n; open && (n = ::recv(server, chunk, sizeof chunk, 0)) > 0;)
                open = sendAll(client, std::string(chunk, size_t(n)));
            // A client that could not be sent the whole reply gets no further request served.
            keepAlive = keepAlive && open;
        }
    }
    forget(server);
    return keepAlive;
}

} // namespace testkit
