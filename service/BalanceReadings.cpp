#include "service/BalanceReadings.h"

using namespace lumora;

namespace {

uint64_t g_changes = 0;
bool g_current = true; // the login's record is the service's own
BalanceReadings::Listener g_listener;

} // namespace

BalanceReadings::Ticket BalanceReadings::readLeaving() { return {g_changes, Clock::now()}; }

void BalanceReadings::readArrived(const Ticket& ticket, double coins)
{
    if (ticket.changesKnown == g_changes)
        g_current = true;
    if (g_listener)
        g_listener(coins, ticket.asOf);
}

void BalanceReadings::changeKnown()
{
    ++g_changes;
    g_current = false;
}

bool BalanceReadings::cachedIsCurrent() { return g_current; }

void BalanceReadings::setListener(Listener listener) { g_listener = std::move(listener); }

void BalanceReadings::reset()
{
    g_changes = 0;
    g_current = true;
    g_listener = nullptr;
}
