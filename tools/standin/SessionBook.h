#pragma once
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace lumora {

// The session ids the stand-in service handed out and accepts. Thread-safe.
class SessionBook {
public:
    // A new session (a login, a registration, a visitor identity).
    std::string open();
    bool isOpen(const std::string& sid) const;
    void close(const std::string& sid);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_open;
    std::mt19937_64 m_random{std::random_device{}()};
};

} // namespace lumora
