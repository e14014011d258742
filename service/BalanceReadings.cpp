#include "service/BalanceReadings.h"

#include <map>

using namespace lumora;

namespace {

uint64_t g_changes = 0;
bool g_current = true; // the login's record is the service's own
std::map<const void*, BalanceReadings::Listener> g_listeners;

} // namespace

BalanceReadings::Ticket BalanceReadings::readLeaving() { return {g_changes, Clock::now()}; }

void BalanceReadings::readArrived(const Ticket& ticket, double coins)
{
    if (ticket.changesKnown == g_changes)
        g_current = true;
    // Copied: a listener may stop listening, or start another, as it hears.
    const auto listeners = g_listeners;
    for (const auto& [owner, listener] : listeners)
        if (g_listeners.count(owner))
            listener(coins, ticket.asOf);
}

void BalanceReadings::changeKnown()
{
    ++g_changes;
    g_current = false;
}

bool BalanceReadings::cachedIsCurrent() { return g_current; }

void BalanceReadings::listen(const void* owner, Listener listener) { g_listeners[owner] = std::move(listener); }

void BalanceReadings::stopListening(const void* owner) { g_listeners.erase(owner); }

void BalanceReadings::reset()
{
    g_changes = 0;
    g_current = true;
    g_listeners.clear();
}
