#include "service/PaidSendLedger.h"

#include "platform/foundation/Utf8.h"
#include "service/PaidSendWatch.h"

#include <algorithm>
#include <set>

using namespace lumora;

namespace {

using LedgerEntry = PaidSendLedger::Entry;
using LedgerState = PaidSendLedger::State;
using LedgerEvidence = PaidSendLedger::Evidence;

// Past this many candidates a movement is not matched: each of them becomes unknown.
constexpr size_t kMostCandidates = 12;

bool zero(double coins) { return PaidSendWatch::sameCoins(coins, 0); }

// Its take is in the balance as known.
bool counted(const LedgerEntry& e)
{
    return e.evidence == LedgerEvidence::Taken || e.evidence == LedgerEvidence::FellFor;
}

// The room the user is in would show its line.
bool lineShown(const LedgerEntry& e) { return e.room && !e.echo.empty() && !e.card; }

// What the user hears of an untold entry once the evidence decided.
PaidSendLedger::News::Kind kindOf(LedgerEvidence evidence)
{
    switch (evidence) {
    case LedgerEvidence::Taken:
        return PaidSendLedger::News::Taken;
    case LedgerEvidence::Pending:
        return PaidSendLedger::News::NotCharged;
    default:
        return PaidSendLedger::News::Unknown;
    }
}

} // namespace

std::string PaidSendLedger::bounded(const std::string& what)
{
    std::string kept;
    for (size_t at = 0; at < what.size();) {
        const Utf8Char c = decodeUtf8At(what, at);
        const bool malformed = c.value == 0xFFFD && c.bytes == 1;
        const std::string_view bytes =
            malformed ? std::string_view("\xEF\xBF\xBD") : std::string_view(what).substr(at, c.bytes);
        if (kept.size() + bytes.size() > kMostNameBytes)
            break;
        kept += bytes;
        at += c.bytes;
    }
    return kept;
}

PaidSendLedger::Added PaidSendLedger::add(Entry entry, double balance, Clock::TimePoint balanceAsOf)
{
    const bool uncounted = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.account == entry.account && e.state != State::OwesLine;
    });
    if (!uncounted)
        m_accounts[entry.account] = {balance, balanceAsOf, {}};
    entry.id = ++m_lastId;
    entry.what = bounded(entry.what);
    entry.state = State::Out;
    // A free send leaves the balance as it was either way: nothing tells it.
    if (zero(entry.amount))
        entry.evidence = Evidence::Unknown;
    makeRoom(entry.account);
    m_entries.push_back(std::move(entry));
    return {m_lastId, keep()};
}

// The record is bounded: the account's oldest entry that nothing speaks for makes room, and a new
// account past the bound drops the one whose newest entry is oldest.
void PaidSendLedger::makeRoom(const std::string& account)
{
    auto kept = [](const Entry& e) { return e.state != State::OwesLine; };
    auto ofAccount = [&](const Entry& e) { return kept(e) && e.account == account; };
    if (size_t(std::count_if(m_entries.begin(), m_entries.end(), ofAccount)) >= kMostPerAccount) {
        auto oldest = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return ofAccount(e) && e.state != State::Out; });
        if (oldest != m_entries.end())
            m_entries.erase(oldest);
    }
    std::set<std::string> seen;
    std::string leastRecent;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (kept(*it) && seen.insert(it->account).second)
            leastRecent = it->account;
    if (!seen.count(account) && seen.size() >= kMostAccounts) {
        std::erase_if(m_entries, [&](const Entry& e) { return e.account == leastRecent && e.state != State::Out; });
        m_accounts.erase(leastRecent);
    }
}

uint64_t PaidSendLedger::addFree(const std::string& account, const std::string& echo, const void* room)
{
    Entry entry;
    entry.id = ++m_lastId;
    entry.account = account;
    entry.echo = echo;
    entry.room = room;
    entry.state = State::OwesLine; // nothing to pay: only its line is owed
    entry.evidence = Evidence::Taken;
    entry.since = Clock::now();
    if (lineShown(entry))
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

void PaidSendLedger::dropGone()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.state == State::Gone; });
}

void PaidSendLedger::withdraw(uint64_t id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    keep();
}

void PaidSendLedger::count(Entry& entry)
{
    if (!counted(entry))
        m_accounts[entry.account].changes.push_back({Clock::now(), entry.amount, entry});
    entry.evidence = Evidence::Taken;
}

void PaidSendLedger::told(Entry& entry)
{
    switch (entry.evidence) {
    case Evidence::Taken:
        entry.state = lineShown(entry) ? State::OwesLine : State::Gone;
        return;
    case Evidence::Pending:
        // A card not credited is given up, as its watch would.
        entry.state = entry.card ? State::Gone : State::NotCharged;
        return;
    default:
        // A card warns of nothing: told once, its number may be ordered again.
        entry.state = entry.card ? State::Gone : State::Unknown;
        return;
    }
}

void PaidSendLedger::answered(uint64_t id, bool taken)
{
    Entry* e = entry(id);
    if (!e)
        return;
    if (!taken) {
        e->state = State::Gone; // refused: no coins moved and no line comes
    } else {
        count(*e);
        // Its screen tells it; one whose account left hears it at the account's next reading.
        if (e->state == State::Out)
            told(*e);
    }
    dropGone();
    keep();
}

void PaidSendLedger::watched(uint64_t id, Told heard)
{
    Entry* e = entry(id);
    if (!e)
        return;
    if (heard == Told::Taken)
        count(*e);
    else if (heard == Told::Unknown && e->evidence == Evidence::Pending)
        e->evidence = Evidence::Unknown;
    told(*e);
    dropGone();
    keep();
}

void PaidSendLedger::setAside(uint64_t id)
{
    Entry* e = entry(id);
    if (!e || e->state != State::Out)
        return;
    e->state = State::Untold;
    e->room = nullptr; // the room shows another account's lines now
    keep();
}

void PaidSendLedger::credited(const std::string& account, double coins)
{
    auto known = m_accounts.find(account);
    if (known == m_accounts.end() || !known->second.last)
        return; // no balance as known that it would change
    known->second.changes.push_back({Clock::now(), coins, std::nullopt});
    keep();
}

void PaidSendLedger::fell(Entry& entry, std::vector<News>& news)
{
    // Another device of the account may have sent the same: while its room would show its line,
    // only the line tells.
    if (lineShown(entry)) {
        entry.evidence = Evidence::FellFor;
        if (entry.state == State::NotCharged)
            entry.state = State::Unknown;
        return;
    }
    entry.evidence = Evidence::Taken;
    // An out send's watch tells it, an untold one's account hears it below.
    if (entry.state == State::Out || entry.state == State::Untold)
        return;
    news.push_back({News::Taken, {entry}, 0});
    told(entry);
}

std::vector<PaidSendLedger::News> PaidSendLedger::reading(const std::string& account, double coins,
                                                          Clock::TimePoint leftAt, Clock::TimePoint arrivedAt)
{
    std::vector<News> news;
    Account& known = m_accounts[account];
    if (known.last && leftAt < known.lastAsOf)
        return news; // older than the reading it would follow
    Match match;
    if (known.last)
        match = matchMovement(known, account, coins, leftAt, arrivedAt, news);
    else
        std::erase_if(known.changes, [&](const Account::Change& change) { return change.at <= leftAt; });
    known.last = coins;
    known.lastAsOf = leftAt;
    tellUntold(account, match, leftAt, news);
    for (News& n : news)
        n.coins = coins;
    const bool any =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.account == account; });
    dropGone();
    if (any)
        keep();
    return news;
}

PaidSendLedger::Match PaidSendLedger::matchMovement(Account& known, const std::string& account, double coins,
                                                    Clock::TimePoint leftAt, Clock::TimePoint arrivedAt,
                                                    std::vector<News>& news)
{
    double expected = *known.last;
    // Changes known before the read left are in it; those known after it may be, as may every
    // send not yet counted that left before its answer came.
    struct Candidate {
        double amount;
        Entry* entry = nullptr;
        const Account::Change* change = nullptr;
    };
    std::vector<Candidate> candidates;
    for (const auto& change : known.changes) {
        if (change.at <= leftAt)
            expected += change.amount;
        else
            candidates.push_back({change.amount, nullptr, &change});
    }
    for (Entry& e : m_entries)
        if (e.account == account && e.state != State::OwesLine && !counted(e) && !zero(e.amount) &&
            e.since <= arrivedAt)
            candidates.push_back({e.amount, &e});
    const double movement = coins - expected;

    // Every set of candidates whose amounts sum to the movement; only one may be taken as told.
    std::vector<uint32_t> sets;
    if (candidates.size() <= kMostCandidates)
        for (uint32_t set = 0; set < (1u << candidates.size()); ++set) {
            double sum = 0;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (set & (1u << i))
                    sum += candidates[i].amount;
            if (PaidSendWatch::sameCoins(sum, movement))
                sets.push_back(set);
        }
    auto inSome = [&](size_t i) {
        return std::any_of(sets.begin(), sets.end(), [i](uint32_t set) { return set & (1u << i); });
    };

    Match match;
    match.explained = sets.size() == 1;
    std::vector<Account::Change> notInIt; // changes the reading does not hold
    News maybe{News::MayBe, {}, coins};
    for (size_t i = 0; i < candidates.size(); ++i) {
        Candidate& c = candidates[i];
        const bool inIt = match.explained && (sets[0] & (1u << i));
        if (c.change) {
            if (!inIt)
                notInIt.push_back(*c.change);
            if (!match.explained && inSome(i) && c.change->send)
                maybe.entries.push_back(*c.change->send);
            continue;
        }
        if (inIt) {
            fell(*c.entry, news);
            continue;
        }
        if (match.explained)
            continue; // no movement of its: not taken by then
        c.entry->evidence = Evidence::Unknown;
        if (c.entry->state == State::NotCharged)
            c.entry->state = State::Unknown;
        if (inSome(i)) {
            maybe.entries.push_back(*c.entry);
            match.named.insert(c.entry->id);
        }
    }
    known.changes = std::move(notInIt);
    if (sets.size() > 1) {
        std::sort(maybe.entries.begin(), maybe.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.id < b.id; });
        news.push_back(std::move(maybe));
    }
    return match;
}

void PaidSendLedger::tellUntold(const std::string& account, const Match& match, Clock::TimePoint leftAt,
                                std::vector<News>& news)
{
    for (Entry& e : m_entries) {
        if (e.account != account)
            continue;
        // Every interval explained without it until the bound: a take later than that is nobody's.
        if (e.state == State::NotCharged && match.explained && leftAt >= e.since + kNotChargedFor)
            e.state = State::Gone;
        if (e.state != State::Untold)
            continue;
        // "Not charged" only once a reading that left after it was explained without it.
        if (e.evidence == Evidence::Pending && !(match.explained && leftAt >= e.since))
            continue;
        if (!match.named.count(e.id))
            news.push_back({kindOf(e.evidence), {e}, 0});
        told(e);
    }
}

std::vector<PaidSendLedger::News> PaidSendLedger::line(const void* room, const std::string& echo)
{
    std::vector<News> news;
    if (!room || echo.empty())
        return news;
    auto oldest = [&](auto inState) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return e.room == room && e.echo == echo && inState(e.state); });
        return it == m_entries.end() ? nullptr : &*it;
    };
    // First a send that surely makes it (answered taken, or free), then one whose answer was lost.
    if (Entry* e = oldest([](State s) { return s == State::OwesLine; })) {
        e->state = State::Gone;
    } else if (Entry* e = oldest([](State s) { return s == State::Out; })) {
        count(*e); // its watch tells it
        e->room = nullptr;
    } else if (Entry* e = oldest([](State s) { return s == State::NotCharged || s == State::Unknown; })) {
        // A line that nothing owes: the oldest unsettled send of its shape went through late.
        count(*e);
        e->room = nullptr;
        news.push_back({News::Taken, {*e}, 0});
        told(*e);
    } else {
        return news;
    }
    dropGone();
    keep();
    return news;
}

void PaidSendLedger::roomLeft(const void* room)
{
    for (Entry& e : m_entries) {
        if (e.room != room)
            continue;
        e.room = nullptr;
        if (e.state == State::OwesLine)
            e.state = State::Gone;
        // While it is watched, a fall that was its price alone tells it once no line can come.
        // After the watch it stays unknown: the room showed no line for it while the user was there.
        else if (e.state == State::Out && e.evidence == Evidence::FellFor)
            e.evidence = Evidence::Taken;
    }
    dropGone();
    keep();
}

bool PaidSendLedger::has(const std::string& account) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.account == account &&
               (e.state == State::Out || e.state == State::Untold || e.state == State::NotCharged);
    });
}

const PaidSendLedger::Entry* PaidSendLedger::warningOf(const std::string& account) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->account == account && !it->card && (it->state == State::Unknown || it->state == State::Untold))
            return &*it;
    return nullptr;
}

void PaidSendLedger::warned(const std::string& account)
{
    std::erase_if(m_entries,
                  [&](const Entry& e) { return e.account == account && !e.card && e.state == State::Unknown; });
    keep();
}

const PaidSendLedger::Entry* PaidSendLedger::cardOut(const std::string& cardNo) const
{
    for (const Entry& e : m_entries)
        if (e.card && e.what == cardNo)
            return &e;
    return nullptr;
}
