#include "service/PaidSendLedger.h"

#include "service/PaidSendWatch.h"

#include <algorithm>
#include <cmath>

using namespace lumora;

namespace {

// Past this many candidates a movement is not matched: each of them becomes unknown.
constexpr size_t kMostCandidates = 12;

bool zero(double coins) { return PaidSendWatch::sameCoins(coins, 0); }

} // namespace

PaidSendLedger::Added PaidSendLedger::add(Entry entry, double balance, Clock::TimePoint balanceAsOf)
{
    if (!has(entry.account))
        m_accounts[entry.account] = {balance, balanceAsOf, {}};
    entry.id = ++m_lastId;
    entry.out = true;
    entry.owesLine = entry.room && !entry.echo.empty();
    // A free send leaves the balance as it was either way: nothing tells it.
    if (zero(entry.amount))
        entry.evidence = Evidence::Unknown;
    // The record is bounded: the account's oldest unsettled entry makes room.
    const auto unsettled = std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.account == entry.account && !e.settled;
    });
    if (size_t(unsettled) >= kMostPerAccount) {
        auto oldest = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.account == entry.account && !e.settled && !e.out;
        });
        if (oldest != m_entries.end())
            m_entries.erase(oldest);
    }
    m_entries.push_back(std::move(entry));
    return {m_lastId, keep()};
}

uint64_t PaidSendLedger::addFree(const std::string& account, const std::string& echo, const void* room)
{
    Entry entry;
    entry.id = ++m_lastId;
    entry.account = account;
    entry.echo = echo;
    entry.room = room;
    entry.out = false;
    entry.settled = true; // nothing to pay: only its line is owed
    entry.owesLine = room && !echo.empty();
    entry.since = Clock::now();
    if (entry.owesLine)
        m_entries.push_back(std::move(entry));
    return m_lastId;
}

PaidSendLedger::Entry* PaidSendLedger::entry(uint64_t id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == m_entries.end() ? nullptr : &*it;
}

const PaidSendLedger::Entry* PaidSendLedger::find(uint64_t id) const
{
    return const_cast<PaidSendLedger*>(this)->entry(id);
}

void PaidSendLedger::erase(uint64_t id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

void PaidSendLedger::withdraw(uint64_t id)
{
    erase(id);
    keep();
}

void PaidSendLedger::settle(Entry& entry)
{
    entry.out = false;
    entry.settled = true;
    entry.warns = false;
    entry.untold = false;
}

void PaidSendLedger::dropSettled()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.settled && !e.owesLine; });
}

void PaidSendLedger::answered(uint64_t id, bool taken)
{
    Entry* e = entry(id);
    if (!e)
        return;
    if (!taken) {
        erase(id); // refused: no coins moved and no line comes
    } else {
        if (!e->counted)
            m_accounts[e->account].changes.push_back({Clock::now(), e->amount});
        e->counted = true;
        e->evidence = Evidence::Taken;
        settle(*e);
        dropSettled();
    }
    keep();
}

void PaidSendLedger::watched(uint64_t id, bool toldTaken)
{
    Entry* e = entry(id);
    if (!e)
        return;
    if (toldTaken) {
        settle(*e);
        dropSettled();
    } else {
        e->out = false;
        // Only a line that no send waits for may tell it from now on.
        e->owesLine = false;
        // "Not charged so far" was said: a later take is still told, but nothing warns.
        e->warns = e->evidence != Evidence::Pending;
    }
    keep();
}

void PaidSendLedger::setAside(uint64_t id)
{
    if (Entry* e = entry(id)) {
        e->out = false;
        e->owesLine = false;
        e->untold = true;
        e->warns = true;
        keep();
    }
}

void PaidSendLedger::taken(Entry& entry, bool change, std::vector<News>& news)
{
    if (change && !entry.counted)
        m_accounts[entry.account].changes.push_back({Clock::now(), entry.amount});
    entry.counted = true;
    entry.evidence = Evidence::Taken;
    if (entry.out)
        return; // its watch tells it
    news.push_back({News::Taken, {entry}, 0});
    settle(entry);
}

std::vector<PaidSendLedger::News> PaidSendLedger::reading(const std::string& account, double coins, Clock::TimePoint asOf,
                                                          Clock::TimePoint arrivedAt)
{
    std::vector<News> news;
    Account& known = m_accounts[account];
    if (known.last && asOf < known.lastAsOf)
        return news; // older than the reading it would follow
    if (known.last)
        matchMovement(known, account, coins, asOf, arrivedAt, news);
    for (News& n : news)
        n.coins = coins;
    known.last = coins;
    known.lastAsOf = asOf;
    dropSettled();
    if (has(account) || !news.empty())
        keep();
    return news;
}

void PaidSendLedger::matchMovement(Account& known, const std::string& account, double coins, Clock::TimePoint asOf,
                                   Clock::TimePoint arrivedAt, std::vector<News>& news)
{
    double expected = *known.last;
    // Changes known before the read left are in it; those known after it may be, as may every
    // send that left before its answer came.
    struct Candidate {
        double amount;
        Entry* entry = nullptr;
        size_t change = 0;
    };
    std::vector<Candidate> candidates;
    std::vector<Account::Change> later;
    for (const auto& change : known.changes) {
        if (change.at <= asOf) {
            expected += change.amount;
        } else {
            candidates.push_back({change.amount, nullptr, later.size()});
            later.push_back(change);
        }
    }
    for (Entry& e : m_entries)
        if (e.account == account && !e.settled && !e.counted && !zero(e.amount) && e.since <= arrivedAt)
            candidates.push_back({e.amount, &e});
    const double movement = coins - expected;

    // Every set of candidates whose amounts sum to the movement; only one may be taken as told.
    std::vector<uint32_t> sets;
    if (candidates.size() <= kMostCandidates)
        for (uint32_t set = 0; set < (1u << candidates.size()) && sets.size() < 2; ++set) {
            double sum = 0;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (set & (1u << i))
                    sum += candidates[i].amount;
            if (PaidSendWatch::sameCoins(sum, movement))
                sets.push_back(set);
        }

    if (sets.size() == 1) {
        std::vector<bool> inReading(later.size(), false);
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (!(sets[0] & (1u << i)))
                continue;
            Candidate& c = candidates[i];
            if (!c.entry) {
                inReading[c.change] = true;
                continue;
            }
            c.entry->counted = true;
            // Another device of the account may have sent the same: while its room shows its
            // lines, only the line tells.
            if (c.entry->room && c.entry->owesLine && !c.entry->card)
                c.entry->evidence = Evidence::FellFor;
            else
                taken(*c.entry, false, news);
        }
        known.changes.clear();
        for (size_t i = 0; i < later.size(); ++i)
            if (!inReading[i])
                known.changes.push_back(later[i]);
        // Every interval so far explained without them: an untold send hears "not charged".
        for (Candidate& c : candidates)
            if (c.entry && c.entry->untold && !c.entry->counted && c.entry->evidence == Evidence::Pending) {
                c.entry->untold = false;
                c.entry->warns = false;
                news.push_back({News::NotCharged, {*c.entry}, coins});
                if (c.entry->card)
                    settle(*c.entry); // a card not credited is given up, as its watch would
            }
        return;
    }

    known.changes = later;
    News maybe{News::MayBe, {}, coins};
    for (Candidate& c : candidates) {
        if (!c.entry)
            continue;
        if (c.entry->evidence != Evidence::FellFor)
            c.entry->evidence = Evidence::Unknown;
        c.entry->untold = false;
        c.entry->warns = !c.entry->out; // an out send's watch says so, and warns when it ends
        if (std::any_of(sets.begin(), sets.end(), [&](uint32_t set) { return set & (1u << (&c - candidates.data())); }))
            maybe.entries.push_back(*c.entry);
    }
    if (sets.size() > 1 && !maybe.entries.empty())
        news.push_back(std::move(maybe));
}

std::vector<PaidSendLedger::News> PaidSendLedger::line(const void* room, const std::string& echo)
{
    std::vector<News> news;
    if (!room || echo.empty())
        return news;
    auto shaped = [&](const Entry& e) { return e.room == room && e.echo == echo; };
    // The oldest send still waiting for it: out, answered, or free.
    for (Entry& e : m_entries)
        if (shaped(e) && e.owesLine && (e.out || e.settled)) {
            e.owesLine = false;
            if (e.out)
                taken(e, true, news);
            dropSettled();
            keep();
            return news;
        }
    // A line that nothing owes: the oldest unsettled send of its shape went through late.
    for (Entry& e : m_entries)
        if (shaped(e) && !e.out && !e.settled) {
            // One whose fall was counted is in the balance as known already.
            taken(e, e.evidence != Evidence::FellFor, news);
            dropSettled();
            keep();
            return news;
        }
    return news;
}

std::vector<PaidSendLedger::News> PaidSendLedger::roomLeft(const void* room)
{
    std::vector<News> news;
    for (Entry& e : m_entries) {
        if (e.room != room)
            continue;
        if (e.settled)
            e.owesLine = false;
        e.room = nullptr;
        // While it is watched, a fall that was its price alone tells it once no line can come.
        // After the watch it stays unknown: the room showed no line for it while the user was there.
        if (e.evidence == Evidence::FellFor && e.out)
            taken(e, false, news);
    }
    dropSettled();
    if (!news.empty())
        keep();
    return news;
}

bool PaidSendLedger::has(const std::string& account) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.account == account && !e.settled; });
}

const PaidSendLedger::Entry* PaidSendLedger::warningOf(const std::string& account) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->account == account && it->warns && !it->out && !it->settled && !it->card)
            return &*it;
    return nullptr;
}

void PaidSendLedger::warned(const std::string& account)
{
    for (Entry& e : m_entries)
        if (e.account == account)
            e.warns = false;
    keep();
}

const PaidSendLedger::Entry* PaidSendLedger::cardOut(const std::string& cardNo) const
{
    for (const Entry& e : m_entries)
        if (e.card && e.what == cardNo && !e.settled)
            return &e;
    return nullptr;
}
