/*
 * Holds one coin count per user in a map behind a mutex. Reading leaves unknown users out of the
 * map, while setting, crediting and debiting create their entry.
 */
#include "tools/standin/Wallets.h"

namespace lumora {

long long Wallets::balance(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_coins.find(userId);
    return it == m_coins.end() ? 0 : it->second;
}

bool Wallets::holds(const std::string& userId) const
{
    std::lock_guard lock(m_mutex);
    return m_coins.count(userId) > 0;
}

void Wallets::set(const std::string& userId, long long coins)
{
    std::lock_guard lock(m_mutex);
    m_coins[userId] = coins;
}

void Wallets::credit(const std::string& userId, long long coins)
{
    std::lock_guard lock(m_mutex);
    m_coins[userId] += coins;
}

bool Wallets::debit(const std::string& userId, long long coins)
{
    std::lock_guard lock(m_mutex);
    long long& held = m_coins[userId];
    // Check and deduction share one lock, so two debits cannot spend the same coins. A negative
    // amount is refused because subtracting it would add coins.
    if (coins < 0 || held < coins)
        return false;
    held -= coins;
    return true;
}

} // namespace lumora
