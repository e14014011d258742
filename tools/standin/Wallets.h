#pragma once
#include <map>
#include <mutex>
#include <string>

namespace lumora {

// The coins of each user of the stand-in service: what registration grants, what recharges
// add and what paid actions (gifts, songs, seats, broadcasts) take. A user never seen holds
// none. Thread-safe.
class Wallets {
public:
    long long balance(const std::string& userId) const;
    // Whether the user has held coins here (been given, credited or charged any), even none now.
    bool holds(const std::string& userId) const;
    void set(const std::string& userId, long long coins);
    void credit(const std::string& userId, long long coins);
    // Takes `coins` when the user holds them; false, and nothing taken, otherwise.
    bool debit(const std::string& userId, long long coins);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, long long> m_coins;
};

} // namespace lumora
