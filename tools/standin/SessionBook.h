#pragma once
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace lumora {

// The session ids the stand-in service handed out and accepts, each with the user it belongs
// to (none for a visitor identity). Thread-safe.
class SessionBook {
public:
    // A new session (a login, a registration, a visitor identity).
    std::string open(const std::string& userId = {});
    bool isOpen(const std::string& sid) const;
    // The user a session was opened for; empty for a closed or anonymous one.
    std::string userOf(const std::string& sid) const;
    void close(const std::string& sid);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_open; // sid -> user id
    std::mt19937_64 m_random{std::random_device{}()};
};

} // namespace lumora
