// Readings of 仓库, the evidence of sends from it as readings of the balance are of paid ones.
#include "service/PaidSendLedger.h"

#include <algorithm>

using namespace lumora;

namespace {

// A reading may hold its take, which nothing told yet.
bool weighableInStorage(const PaidSendLedger::Entry& e)
{
    using State = PaidSendLedger::State;
    return e.stock && e.stock->held && !PaidSendLedger::info(e.state).counted && e.state != State::UntoldRefused &&
           e.state != State::Gone;
}

bool newsAwaited(const PaidSendLedger::Entry& e)
{
    return e.state == PaidSendLedger::State::Untold || e.state == PaidSendLedger::State::UntoldUnknown;
}

int heldOf(const std::map<int, int>& counts, int item)
{
    const auto it = counts.find(item);
    return it == counts.end() ? 0 : it->second;
}

} // namespace

void PaidSendLedger::storageLeaves(Entry& entry)
{
    Storage& storage = m_storage[entry.account];
    const int item = entry.stock->item;
    for (const Entry& e : m_entries)
        if (auto send = storage.sends.find(e.id); send != storage.sends.end())
            send->second.until = std::min(send->second.until, e.takenBy);
    // The last reading holds whatever a send the service could no longer take by then did.
    if (storage.counts)
        std::erase_if(storage.sends, [&](const auto& send) { return send.second.until <= storage.leftAt; });
    // Another send of the item may have been taken after it left: that reading is no one's.
    const bool quiet = std::none_of(storage.sends.begin(), storage.sends.end(),
                                    [&](const auto& send) { return send.second.item == item; });
    // The reading it leaves on: the one read for it just before (PaidSendFlow), or a later one.
    if (storage.counts && quiet) {
        entry.stock->held = heldOf(*storage.counts, item);
        entry.stock->heldAsOf = storage.leftAt;
    } else {
        entry.stock->held.reset();
    }
    // This one may be taken after the reading each earlier send of the item left on.
    for (Entry& e : m_entries)
        if (e.account == entry.account && e.stock && e.stock->item == item)
            e.stock->held.reset();
    storage.sends[entry.id] = {item, entry.takenBy};
}

void PaidSendLedger::storageAnswered(const Entry& entry)
{
    if (auto storage = m_storage.find(entry.account); storage != m_storage.end())
        if (auto send = storage->second.sends.find(entry.id); send != storage->second.sends.end())
            send->second.until = std::min(send->second.until, Clock::now());
}

std::vector<PaidSendLedger::News> PaidSendLedger::storageReading(const std::string& account,
                                                                 const std::map<int, int>& counts,
                                                                 Clock::TimePoint leftAt, Clock::TimePoint arrivedAt)
{
    std::vector<News> news;
    Storage& storage = m_storage[account];
    if (storage.counts && leftAt < storage.leftAt)
        return news; // older than the reading it would follow
    storage.counts = counts;
    storage.leftAt = leftAt;
    bool any = false;
    for (Entry& e : m_entries) {
        if (e.account != account || !weighableInStorage(e) || e.since > arrivedAt)
            continue;
        any = true;
        // One send of the item at most has a reading to weigh: a fall by its count is its alone.
        if (*e.stock->held - heldOf(counts, e.stock->item) == e.stock->count)
            fell(e, news);
    }
    // With nothing of its own to weigh, it still tells what the account is owed (an answer heard
    // while it was away): a send waiting on this reading to leave must not leave past that news.
    if (!any)
        return owedTo(account);
    tellUntold(account, Match{}, leftAt, news, true);
    dropGone();
    keep();
    return news;
}

bool PaidSendLedger::weighsStorage(const std::string& account) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.account == account && weighableInStorage(e) && newsAwaited(e); });
}
