#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// A loopback HTTP/1.1 proxy in front of a server on 127.0.0.1 (the stand-in service, a test's
// own server), behaving as a user's network may: it keeps the client's connections alive and
// passes every request on, except that for a chosen request it lets the server take it and
// read its whole reply, then, in place of that reply, closes the client's connection without a
// byte, sends the client other bytes, or sends nothing until the client gives up; or it closes
// the client's connection once it has read the request, which the server never sees; or it passes
// the request on late, on the program's clock (the manual one in tests): a while after it sent the
// client other bytes, or a while after the client gave up waiting.
class DroppingProxy {
public:
    // `head` is the request line and headers, `body` the request's body.
    using Which = std::function<bool(const std::string& head, const std::string& body)>;
    struct Fault {
        enum Kind { Close, Answer, Silence, CloseUnsent, AnswerThenPassLate, SilenceThenPassLate } kind;
        std::string answer; // the bytes sent, for Answer and AnswerThenPassLate
        std::chrono::nanoseconds late{0}; // for the late passes
    };

    // Drops the reply to the first `drops` requests `which` chooses; later ones pass.
    DroppingProxy(int serverPort, Which which, int drops = 1, Fault fault = Fault{Fault::Close, {}, std::chrono::nanoseconds(0)});
    ~DroppingProxy();
    DroppingProxy(const DroppingProxy&) = delete;
    DroppingProxy& operator=(const DroppingProxy&) = delete;

    // "http://127.0.0.1:<port>/"
    std::string root() const;
    // How many chosen requests the proxy read, dropped or not.
    int chosenReceived() const { return m_chosen; }
    // How many replies were dropped.
    int dropped() const { return m_dropped; }

private:
    void acceptConnections();
    // Hands the request to the server once the clock has moved `late` on, its reply going nowhere.
    void passLate(int client, const std::string& head, const std::string& body);
    void serve(int client);
    // Sends one request on to the server; false when the client's connection is to end.
    bool pass(int client, const std::string& head, const std::string& body);
    // Keeps `fd` among the sockets the proxy's end shuts down; false once it is ending.
    bool track(int fd);
    void forget(int fd); // and closes it

    int m_serverPort;
    Which m_which;
    Fault m_fault;
    std::atomic<int> m_dropsLeft;
    std::atomic<int> m_chosen{0};
    std::atomic<int> m_dropped{0};
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<int> m_open; // sockets to the client and the server, shut down when the proxy ends
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

} // namespace testkit
