#include "service/BalanceReadings.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/UserInfo.h"

#include <map>

using namespace lumora;

namespace {

struct Figure {
    uint64_t account = 1;
    uint64_t nextOrder = 1;
    uint64_t applied = 0;    // the order of the reading written last; 0 before any
    uint64_t arrived = 0;    // the first order taken after that reading arrived: those before were out with it
    uint64_t lastChange = 0; // the order of the last known change; 0 before any
};

Figure g_figure;
std::map<const void*, BalanceReadings::Listener> g_listeners;

void write(double coins)
{
    UserInfo& user = UserInfo::sharedInstance();
    if (user.coin == coins)
        return;
    user.coin = coins;
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_USERINFO_CHANGE);
}

// Readings out for the figure before are told apart by their account.
void startFigure()
{
    const uint64_t next = g_figure.nextOrder;
    g_figure = {g_figure.account + 1, next, 0, next, 0};
}

} // namespace

BalanceReadings::Ticket BalanceReadings::readLeaving() { return {g_figure.account, g_figure.nextOrder++, Clock::now()}; }

bool BalanceReadings::follows(const Ticket& ticket)
{
    return ticket.account == g_figure.account && ticket.order >= g_figure.arrived;
}

bool BalanceReadings::readArrived(const Ticket& ticket, double coins)
{
    // A reading that was out beside the one applied last may have been served before it: heard by
    // nobody, so that every listener and the balance shown go through readings in the order the
    // service served them.
    if (!follows(ticket))
        return false;
    g_figure.applied = ticket.order;
    g_figure.arrived = g_figure.nextOrder;
    write(coins);
    // Copied: a listener may stop listening, or start another, as it hears.
    const auto listeners = g_listeners;
    for (const auto& [owner, listener] : listeners)
        if (g_listeners.count(owner))
            listener(coins, ticket.asOf);
    return true;
}

void BalanceReadings::changeKnown() { g_figure.lastChange = g_figure.nextOrder++; }

// Orders are unique, so the two are equal only when nothing has been known to change.
bool BalanceReadings::cachedIsCurrent() { return g_figure.applied >= g_figure.lastChange; }

void BalanceReadings::accountStarted(double coins)
{
    startFigure();
    g_figure.applied = g_figure.nextOrder++;
    g_figure.arrived = g_figure.nextOrder;
    write(coins);
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_BALANCE_ACCOUNT_CHANGE);
}

void BalanceReadings::accountEnded()
{
    startFigure();
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_BALANCE_ACCOUNT_CHANGE);
}

void BalanceReadings::listen(const void* owner, Listener listener) { g_listeners[owner] = std::move(listener); }

void BalanceReadings::stopListening(const void* owner) { g_listeners.erase(owner); }

void BalanceReadings::reset()
{
    startFigure();
    g_listeners.clear();
}
