#include "service/PaidSendLedger.h"

#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace lumora;

namespace {

using LedgerEntry = PaidSendLedger::Entry;
using LedgerState = PaidSendLedger::State;

// Past this many candidates a movement is not matched: each of them becomes unknown.
constexpr size_t kMostCandidates = 12;

bool zero(double coins) { return PaidSendLedger::sameCoins(coins, 0); }

bool counted(const LedgerEntry& e) { return PaidSendLedger::info(e.state).counted; }
bool out(const LedgerEntry& e) { return PaidSendLedger::info(e.state).out; }

// Unsettled: its outcome may yet be news or move the balance as known (one that owes only its
// line is settled, though the record keeps it until the line came or can no longer come).
bool kept(const LedgerEntry& e) { return e.state != LedgerState::OwesLine && e.state != LedgerState::Gone; }

// Its outcome is news its account has not heard yet.
bool untold(const LedgerEntry& e)
{
    return e.state == LedgerState::Untold || e.state == LedgerState::UntoldTaken ||
           e.state == LedgerState::UntoldUnknown || e.state == LedgerState::UntoldRefused;
}

// Its account heard what became of it: dropping it loses a warning at most, never news.
bool heardOf(const LedgerEntry& e) { return kept(e) && !out(e) && !untold(e); }

// A reading may hold its take, which nothing counted or disproved yet.
bool uncertain(const LedgerEntry& e)
{
    return kept(e) && !counted(e) && e.state != LedgerState::UntoldRefused && !zero(e.amount);
}

// It makes a room line, which has not come yet.
bool makesLine(const LedgerEntry& e) { return !e.echo.empty() && !e.card; }

// The room the user is in would show its line.
bool lineShown(const LedgerEntry& e) { return e.room && makesLine(e); }

// The service may still take it and show its line, as far as the client assumes.
bool lineMayCome(const LedgerEntry& e) { return Clock::now() < e.takenBy + PaidSendLedger::kLineShowsWithin; }

bool waived(const LedgerEntry& e)
{
    return e.state == LedgerState::Waived || e.state == LedgerState::WaivedFellFor;
}

// The user heard "目前未扣费" or "结果未知" of it.
bool toldOtherwise(const LedgerEntry& e)
{
    return e.state == LedgerState::NotCharged || e.state == LedgerState::Unknown ||
           e.state == LedgerState::UnknownFellFor || waived(e);
}

// What the user hears of an entry whose news is owed to its account.
PaidSendLedger::News::Kind kindOf(LedgerState state)
{
    switch (state) {
    case LedgerState::UntoldTaken:
        return PaidSendLedger::News::Taken;
    case LedgerState::Untold:
    case LedgerState::UntoldRefused:
        return PaidSendLedger::News::NotCharged;
    default:
        return PaidSendLedger::News::Unknown;
    }
}

} // namespace

const PaidSendLedger::StateInfo& PaidSendLedger::info(State state)
{
    return *std::find_if(std::begin(kStates), std::end(kStates), [state](const StateInfo& s) { return s.state == state; });
}

bool PaidSendLedger::sameCoins(double a, double b) { return std::fabs(a - b) < 0.005; }

std::string PaidSendLedger::bounded(const std::string& text)
{
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = decodeUtf8At(text, at);
        const bool malformed = c.value == 0xFFFD && c.bytes == 1;
        const std::string_view bytes =
            malformed ? std::string_view("\xEF\xBF\xBD") : std::string_view(text).substr(at, c.bytes);
        if (kept.size() + bytes.size() > kMostNameBytes)
            break;
        kept += bytes;
        at += c.bytes;
    }
    return kept;
}

PaidSendLedger::Added PaidSendLedger::add(Entry entry, double balance, Clock::TimePoint balanceAsOf)
{
    // A free send moves no coins: the balance as known is not its to start, nor to hold back.
    const bool uncounted = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.account == entry.account && kept(e) && !zero(e.amount);
    });
    // The reading it leaves on came in before now: a credit that left before may be in it.
    if (!uncounted && !zero(entry.amount)) {
        Account& known = m_accounts[entry.account];
        known = {balance, balanceAsOf, Clock::now(), {}, std::move(known.creditsOut)};
    }
    entry.id = ++m_lastId;
    entry.what = bounded(entry.what);
    entry.takenBy = entry.since + kServiceMayTakeFor;
    // A free send from 仓库 leaves the balance as it was either way: no reading of the balance
    // tells it; its answer, its line or a reading of 仓库 does.
    entry.state = zero(entry.amount) ? State::OutUnknown : State::Out;
    if (entry.stock)
        storageLeaves(entry);
    makeRoom(entry);
    m_entries.push_back(std::move(entry));
    return {m_lastId, keep()};
}

// The record is bounded, in the run and at a load alike: for an unsettled entry, the account's
// oldest unsettled entry that nothing speaks for makes room, one it heard the outcome of before one
// it did not; and a new account past the bound takes the room of the one whose newest entry is
// oldest, whose entries it heard the outcome of go (news it has not heard goes only where no
// account has any such entry). What is out stays, and so does the balance that it is measured
// against. A line owed ends with its bound and makes no room: nothing unsettled gives way to it.
void PaidSendLedger::makeRoom(const Entry& entry)
{
    if (!kept(entry))
        return;
    const std::string& account = entry.account;
    auto ofAccount = [&](const Entry& e) { return kept(e) && e.account == account; };
    if (size_t(std::count_if(m_entries.begin(), m_entries.end(), ofAccount)) >= kMostPerAccount) {
        auto oldest = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return ofAccount(e) && heardOf(e); });
        if (oldest == m_entries.end())
            oldest = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& e) { return ofAccount(e) && !out(e); });
        if (oldest != m_entries.end()) {
            givesWay(*oldest);
            m_entries.erase(oldest);
        }
    }
    std::set<std::string> seen;
    std::string leastRecent, leastRecentHeard;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (kept(*it) && seen.insert(it->account).second) {
            leastRecent = it->account;
            if (std::any_of(m_entries.begin(), m_entries.end(),
                            [&](const Entry& e) { return e.account == it->account && heardOf(e); }))
                leastRecentHeard = it->account;
        }
    if (seen.count(account) || seen.size() < kMostAccounts)
        return;
    std::erase_if(m_entries, [&](const Entry& e) {
        const bool goes = leastRecentHeard.empty() ? e.account == leastRecent && !out(e)
                                                   : e.account == leastRecentHeard && heardOf(e);
        if (goes)
            givesWay(e);
        return goes;
    });
    for (const std::string& gone : {leastRecentHeard, leastRecent})
        if (std::none_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.account == gone; }))
            m_accounts.erase(gone);
}

void PaidSendLedger::givesWay(const Entry& entry)
{
    if (!info(entry.state).settled)
        m_endedUnknown.insert(entry.id);
}

PaidSendLedger::Entry* PaidSendLedger::entry(uint64_t id)
{
    // In the order they left in, as their ids.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const Entry& e, uint64_t id) { return e.id < id; });
    return it == m_entries.end() || it->id != id ? nullptr : &*it;
}

const PaidSendLedger::Entry* PaidSendLedger::find(uint64_t id) const
{
    return const_cast<PaidSendLedger*>(this)->entry(id);
}

bool PaidSendLedger::settled(uint64_t id) const
{
    const Entry* e = find(id);
    return e ? info(e->state).settled : !m_endedUnknown.count(id);
}

bool PaidSendLedger::readSince(const std::string& account, Clock::TimePoint at) const
{
    const auto known = m_accounts.find(account);
    return known != m_accounts.end() && known->second.last && known->second.lastAsOf >= at;
}

bool PaidSendLedger::mayYetBeProven(const Entry& entry)
{
    const auto mayMakeLine = [this, &entry](uint64_t id) {
        const Entry* e = find(id);
        return e && e->echo == entry.echo && !e->card && e->state != State::UntoldRefused && e->state != State::Gone &&
               lineMayCome(*e);
    };
    return makesLine(entry) && m_lines.mayYetProve(entry.account, entry.echo, entry.id, mayMakeLine);
}

void PaidSendLedger::dropGone()
{
    // A line owed shows, if at all, soon after the service could last take its send, wherever the
    // user is. A waived send moves no more once that passed, a reading left after its last take,
    // and no line it may have made can yet be told its by another's line: it ends unknown.
    std::set<uint64_t> ended;
    for (const Entry& e : m_entries)
        if (waived(e) && !lineMayCome(e) && readSince(e.account, e.takenBy) && !mayYetBeProven(e))
            ended.insert(e.id);
    std::erase_if(m_entries, [&](const Entry& e) {
        return e.state == State::Gone || (e.state == State::OwesLine && !lineMayCome(e)) || ended.count(e.id);
    });
    m_endedUnknown.insert(ended.begin(), ended.end());
}

void PaidSendLedger::withdraw(uint64_t id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
    for (auto& [account, storage] : m_storage)
        storage.sends.erase(id); // it never left
    keep();
}

void PaidSendLedger::changeKnown(const std::string& account, double amount, Clock::TimePoint leftAt, bool mayBeHeld,
                                 std::optional<Entry> send)
{
    auto it = m_accounts.find(account);
    if (it == m_accounts.end() || !it->second.last)
        return; // no balance as known that it would change
    Account& known = it->second;
    // A request that left as the last reading came (on it) is not in it: the service served that before.
    known.changes.push_back({Clock::now(), leftAt, amount, mayBeHeld && leftAt < known.lastArrived, std::move(send)});
}

void PaidSendLedger::count(Entry& entry)
{
    // A free send's take moves nothing: a change of no coins would only double every set a
    // movement is matched against.
    if (counted(entry) || zero(entry.amount))
        return;
    // The last reading may hold it if it left before that came, even where that reading's movement
    // was explained without it: another device's move of its price reads the same.
    changeKnown(entry.account, entry.amount, entry.since, true, entry);
}

void PaidSendLedger::told(Entry& entry)
{
    switch (entry.state) {
    case State::OutTaken:
    case State::UntoldTaken:
        entry.state = makesLine(entry) ? State::OwesLine : State::Gone;
        return;
    case State::Out:
    case State::Untold:
        // A card not credited is given up, as its watch would.
        entry.state = entry.card ? State::Gone : State::NotCharged;
        return;
    case State::OutFellFor:
        entry.state = State::UnknownFellFor;
        return;
    case State::OutUnknown:
    case State::UntoldUnknown:
        // A card warns of nothing: told once, its number may be ordered again.
        entry.state = entry.card ? State::Gone : State::Unknown;
        return;
    case State::UntoldRefused:
        entry.state = State::Gone;
        return;
    default:
        return;
    }
}

void PaidSendLedger::answered(uint64_t id, bool taken)
{
    Entry* e = entry(id);
    if (!e)
        return;
    if (taken) // and its line shows within kLineShowsWithin of now, wherever the user is then
        e->takenBy = std::min(e->takenBy, Clock::now());
    if (e->stock)
        storageAnswered(*e);
    if (out(*e)) {
        // Its screen tells it.
        if (taken)
            count(*e);
        e->state = taken && makesLine(*e) ? State::OwesLine : State::Gone;
    } else if (taken && e->state != State::OwesLine) {
        count(*e);
        e->state = State::UntoldTaken;
    } else if (!taken) {
        // The user heard it may have gone: that it did not is news. One told "目前未扣费" heard it.
        e->state = e->state == State::NotCharged || e->state == State::OwesLine ? State::Gone : State::UntoldRefused;
    }
    dropGone();
    keep();
}

void PaidSendLedger::watched(uint64_t id, Told heard)
{
    Entry* e = entry(id);
    if (!e || !out(*e))
        return;
    if (heard == Told::Taken) {
        count(*e);
        e->state = State::OutTaken;
    } else if (heard == Told::Unknown && e->state == State::Out) {
        e->state = State::OutUnknown;
    }
    told(*e);
    dropGone();
    keep();
}

void PaidSendLedger::lost(uint64_t id)
{
    if (Entry* e = entry(id))
        e->takenBy = std::min(e->takenBy, Clock::now() + kServiceAnswersWithin);
}

void PaidSendLedger::setAside(uint64_t id)
{
    Entry* e = entry(id);
    if (!e || !out(*e))
        return;
    // A fall that was its price alone tells it once no line can come.
    e->state = e->state == State::Out          ? State::Untold
               : e->state == State::OutUnknown ? State::UntoldUnknown
                                               : State::UntoldTaken;
    e->room = nullptr; // the room shows another account's lines now
    keep();
}

std::vector<PaidSendLedger::News> PaidSendLedger::owedTo(const std::string& account)
{
    std::vector<News> news;
    for (Entry& e : m_entries)
        if (e.account == account && (e.state == State::UntoldTaken || e.state == State::UntoldRefused)) {
            news.push_back({kindOf(e.state), {e}, 0});
            told(e);
        }
    dropGone();
    if (!news.empty())
        keep();
    return news;
}

PaidSendLedger::Credit PaidSendLedger::creditLeaves(const std::string& account, Clock::Duration mayCreditFor)
{
    Credit credit{++m_lastCredit, account, Clock::now()};
    m_accounts[account].creditsOut[credit.id] = {credit.leftAt, std::min<Clock::Duration>(mayCreditFor, kMostCreditFor)};
    keep();
    return credit;
}

void PaidSendLedger::credited(const Credit& credit, double coins)
{
    if (auto it = m_accounts.find(credit.account); it != m_accounts.end())
        it->second.creditsOut.erase(credit.id);
    if (!zero(coins))
        changeKnown(credit.account, coins, credit.leftAt, true, std::nullopt);
    keep();
}

void PaidSendLedger::fell(Entry& entry, std::vector<News>& news)
{
    switch (entry.state) {
    case State::Out:
    case State::OutUnknown:
        // Another device of the account may have sent the same: while its room would show its
        // line, only the line tells. Its watch tells it either way.
        entry.state = lineShown(entry) ? State::OutFellFor : State::OutTaken;
        return;
    case State::Untold:
    case State::UntoldUnknown:
        entry.state = State::UntoldTaken; // the user heard nothing yet: told below
        return;
    case State::UnknownFellFor:
    case State::WaivedFellFor:
        return; // told so already; its take, if it was not this, may still come
    default: {
        // Told otherwise, the fall may be another device's spend: a take that may have come late.
        // 仓库 fallen by a box's count is a box of the account's gone, whoever sent it: the news
        // opens it, and its entry has none left to open. A fall of coins proves no box went.
        News late{News::MayBeLate, {entry}, 0};
        if (entry.stock)
            entry.luckyBox.reset();
        else
            late.entries.front().luckyBox.reset();
        news.push_back(std::move(late));
        entry.state = State::UnknownFellFor;
        return;
    }
    }
}

void PaidSendLedger::mayHold(Entry& entry)
{
    if (entry.state == State::Out)
        entry.state = State::OutUnknown;
    else if (entry.state == State::Untold)
        entry.state = State::UntoldUnknown;
    else if (entry.state == State::NotCharged)
        entry.state = State::Unknown;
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
    known.lastArrived = arrivedAt;
    // Readings from now on start after this one left: a credit that can no longer be taken by then
    // is in none of them.
    const bool creditsEnded =
        std::erase_if(known.creditsOut, [&](const auto& credit) { return credit.second.until() <= leftAt; }) > 0;
    tellUntold(account, match, leftAt, news);
    for (News& n : news)
        n.coins = coins;
    const bool any =
        std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.account == account; });
    dropGone();
    // What it settled stays settled in the record.
    if (any || creditsEnded)
        keep();
    return news;
}

PaidSendLedger::Match PaidSendLedger::matchMovement(Account& known, const std::string& account, double coins,
                                                    Clock::TimePoint leftAt, Clock::TimePoint arrivedAt,
                                                    std::vector<News>& news)
{
    double expected = *known.last;
    // A change known before the read left is in it. One the last reading may hold already is
    // counted as not, with the chance that it did; one known after may be in it if its request
    // left before the answer came, as may every send not yet counted.
    struct Candidate {
        double amount;
        Entry* entry = nullptr;
        const Account::Change* change = nullptr;
    };
    std::vector<Candidate> candidates;
    std::vector<Account::Change> later; // changes this reading cannot hold
    for (const auto& change : known.changes) {
        if (change.maybeInLast || change.at <= leftAt)
            expected += change.amount;
        if (change.maybeInLast)
            candidates.push_back({-change.amount, nullptr, &change});
        else if (change.at > leftAt && change.leftAt <= arrivedAt)
            candidates.push_back({change.amount, nullptr, &change});
        else if (change.at > leftAt)
            later.push_back(change);
    }
    // A send the service could no longer take once the last reading left is not in this one, but
    // for one told "目前未扣费", whose late take is told as such for a while more.
    for (Entry& e : m_entries)
        if (e.account == account && uncertain(e) && e.since <= arrivedAt &&
            known.lastAsOf < (e.state == State::NotCharged ? e.since + kNotChargedFor : e.takenBy))
            candidates.push_back({e.amount, &e});
    const double movement = coins - expected;
    // A credit whose answer is not in may have come in this interval, with any amount: beside
    // another device's moves, no set then explains the movement, and each candidate may hold it.
    const bool creditMayBeIn = std::any_of(known.creditsOut.begin(), known.creditsOut.end(), [&](const auto& credit) {
        return credit.second.leftAt <= arrivedAt && credit.second.until() > known.lastAsOf;
    });

    // Every set of candidates whose amounts sum to the movement; only one may be taken as told.
    std::vector<uint32_t> sets;
    if (candidates.size() <= kMostCandidates && !creditMayBeIn)
        for (uint32_t set = 0; set < (1u << candidates.size()); ++set) {
            double sum = 0;
            for (size_t i = 0; i < candidates.size(); ++i)
                if (set & (1u << i))
                    sum += candidates[i].amount;
            if (sameCoins(sum, movement))
                sets.push_back(set);
        }
    auto inSome = [&](size_t i) {
        return std::any_of(sets.begin(), sets.end(), [i](uint32_t set) { return set & (1u << i); });
    };
    // One set explains the movement by credits alone, or by what the last reading held already:
    // no send need have been taken.
    auto takes = [&](const Candidate& c) { return c.entry || (c.change->send && !c.change->maybeInLast); };
    const bool needsNoTake = std::any_of(sets.begin(), sets.end(), [&](uint32_t set) {
        for (size_t i = 0; i < candidates.size(); ++i)
            if ((set & (1u << i)) && takes(candidates[i]))
                return false;
        return true;
    });

    Match match;
    match.explained = sets.size() == 1;
    News maybe{News::MayBe, {}, coins};
    for (size_t i = 0; i < candidates.size(); ++i) {
        Candidate& c = candidates[i];
        const bool inIt = match.explained && (sets[0] & (1u << i));
        if (c.change) {
            // Settled once the movement is explained; else a later reading holds it, as it may this one.
            if (!match.explained && c.change->at > leftAt) {
                later.push_back(*c.change);
                later.back().maybeInLast = true;
            } else if (match.explained && !inIt && !c.change->maybeInLast) {
                later.push_back(*c.change); // not in it: in a later one
            } else if (inIt && c.change->maybeInLast && c.change->at > leftAt) {
                // The last reading held it, or neither that one nor this, which left before it was
                // known: the same figure. The next reading tells.
                later.push_back(*c.change);
            }
            if (!match.explained && inSome(i) && c.change->send && !c.change->maybeInLast)
                maybe.entries.push_back(*c.change->send);
            continue;
        }
        if (inIt) {
            fell(*c.entry, news);
            continue;
        }
        if (match.explained)
            continue; // no movement of its: not taken by then
        if (inSome(i) && !needsNoTake) {
            maybe.entries.push_back(*c.entry);
            match.named.insert(c.entry->id);
        }
        mayHold(*c.entry);
    }
    known.changes = std::move(later);
    if (sets.size() > 1 && !needsNoTake) {
        std::sort(maybe.entries.begin(), maybe.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.id < b.id; });
        news.push_back(std::move(maybe));
    }
    return match;
}

void PaidSendLedger::tellUntold(const std::string& account, const Match& match, Clock::TimePoint leftAt,
                                std::vector<News>& news, bool ofStorage)
{
    for (Entry& e : m_entries) {
        if (e.account != account)
            continue;
        // Every interval explained without it until the bound: a take later than that is nobody's.
        if (e.state == State::NotCharged && match.explained && leftAt >= e.since + kNotChargedFor)
            e.state = State::Gone;
        const bool proven = e.state == State::UntoldTaken || e.state == State::UntoldRefused;
        // The service may still take it: nothing but "being confirmed" until it can't.
        const bool windowClosed = leftAt >= e.takenBy;
        // A send from 仓库 with a reading of 仓库 to weigh waits for one that left after its window.
        const bool weighedHere = (e.stock && e.stock->held) == ofStorage;
        const bool decided = weighedHere && ((e.state == State::Untold && match.explained && windowClosed) ||
                                             (e.state == State::UntoldUnknown && windowClosed));
        if (!proven && !decided && !(e.state == State::UntoldUnknown && match.named.count(e.id)))
            continue;
        if (!match.named.count(e.id))
            news.push_back({kindOf(e.state), {e}, 0});
        told(e);
    }
}

std::vector<PaidSendLedger::News> PaidSendLedger::line(const std::string& account, const void* room,
                                                       const std::string& echo)
{
    std::vector<News> news;
    if (!room || echo.empty())
        return news;
    auto ofShape = [&](const Entry& e) { return e.account == account && e.room == room && e.echo == echo; };
    // One whose room was left, or set aside or kept across a kill while out, whatever the user
    // heard of it since: its line shows in whatever room of the account's the user is in when
    // the service takes it, as long as the service may still take it (and show its line).
    auto unseen = [&](const Entry& e) {
        return e.account == account && e.echo == echo && !e.card && !e.room && e.state != State::UntoldRefused &&
               e.state != State::Gone && lineMayCome(e);
    };
    auto oldest = [&](auto which) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), which);
        return it == m_entries.end() ? nullptr : &*it;
    };
    auto all = [&](auto which) {
        std::vector<Entry*> some;
        for (Entry& e : m_entries)
            if (which(e))
                some.push_back(&e);
        return some;
    };
    // Any of them may have made it: none is told taken, and each may have been.
    auto mayBeAny = [&](const std::vector<Entry*>& some) {
        News maybe{News::MayBeLine, {}, 0};
        for (Entry* e : some) {
            mayHold(*e);
            maybe.entries.push_back(*e);
            if (e->state == State::UntoldUnknown)
                told(*e); // it was named
        }
        news.push_back(std::move(maybe));
    };
    // It made this line, or one that came before: it went through. One out is told by its watch;
    // one the user heard otherwise of, or nothing yet, is told now.
    auto made = [&](Entry& e) {
        count(e);
        e.room = nullptr;
        e.echo.clear(); // its line came
        if (out(e)) {
            e.state = State::OutTaken;
            return;
        }
        e.state = State::UntoldTaken;
        news.push_back({News::Taken, {e}, 0});
        told(e);
    };
    // First a send that surely makes it (answered taken, or free). Else each that may have made
    // it: the oldest out in this room, whose answer was lost, and every one that may still make
    // its line whatever the user was told of it (its room left, left in no room, or told of in
    // this one); only where none may, each unsettled one of this room the user was told of,
    // taken later than the service is assumed to take.
    std::vector<Entry*> mayHaveMade = all([&](const Entry& e) {
        return (unseen(e) && e.state != State::OwesLine) || (ofShape(e) && toldOtherwise(e) && lineMayCome(e));
    });
    if (Entry* e = oldest([&](const Entry& e) { return ofShape(e) && out(e); }))
        mayHaveMade.insert(mayHaveMade.begin(), e);
    auto owes = [&](const Entry& e) {
        return (ofShape(e) || unseen(e)) && e.state == State::OwesLine && lineMayCome(e);
    };
    Entry* sure = oldest(owes);
    if (!sure)
        sure = oldest([&](const Entry& e) { return unseen(e) && e.state == State::UntoldTaken; });
    std::set<uint64_t> mayBe = m_lines.due(account, echo);
    const bool anyStillDue = !mayBe.empty();
    if (!sure && mayHaveMade.empty() && !anyStillDue)
        mayHaveMade = all([&](const Entry& e) { return ofShape(e) && toldOtherwise(e); });
    for (const Entry* e : mayHaveMade)
        mayBe.insert(e->id);
    for (const Entry* e : all(owes))
        mayBe.insert(e->id); // one taken and told to come (not owing) is in mayHaveMade already
    if (mayBe.empty())
        return news;
    // A line that another send may have made as well is weighed with every such line before it.
    // One that a send the last run's record left out may have made proves nothing: not weighed.
    const auto held = [this](uint64_t id) { return find(id) != nullptr; };
    const bool ofUnkept = Clock::now() < m_unkeptLinesUntil;
    const bool ofSeveral = ofUnkept || mayBe.size() > 1 || anyStillDue || m_lines.weighsOn(account, echo, held);
    const std::set<uint64_t> proven =
        ofSeveral && !ofUnkept ? m_lines.prove(account, echo, mayBe, held) : std::set<uint64_t>{};
    std::erase_if(mayHaveMade, [&](const Entry* e) { return proven.count(e->id); });
    if (sure) {
        // It is told as this line's, yet should another send have made this one, its own is still
        // to come: it may make a later line until its delay passed.
        if (ofSeveral && !proven.count(sure->id))
            m_lines.stillDue(account, echo, sure->id, sure->takenBy + kLineShowsWithin);
        if (sure->state == State::OwesLine)
            sure->state = State::Gone;
        else
            sure->echo.clear(); // its line came: it owes only its news
    } else if (ofSeveral) {
        if (!mayHaveMade.empty())
            mayBeAny(mayHaveMade);
    } else {
        made(*mayHaveMade.front());
    }
    for (uint64_t id : proven) {
        Entry* e = entry(id);
        if (!e || e->state == State::UntoldRefused || e->state == State::Gone)
            continue;
        if (e->state == State::OwesLine)
            e->state = State::Gone;
        else if (e->state == State::UntoldTaken)
            e->echo.clear(); // it owes only its news
        else
            made(*e);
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
        // While it is watched, a fall that was its price alone tells it once no line can come.
        // After the watch it stays unknown: the room showed no line for it while the user was there.
        if (e.state == State::OutFellFor)
            e.state = State::OutTaken;
    }
    dropGone();
    keep();
}

bool PaidSendLedger::has(const std::string& account) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.account == account && info(e.state).looked; });
}

const PaidSendLedger::Entry* PaidSendLedger::warningOf(const std::string& account) const
{
    // Ids follow the order the entries left in: the greatest is the latest.
    const auto ids = warnings(account);
    return ids.empty() ? nullptr : find(*ids.rbegin());
}

std::set<uint64_t> PaidSendLedger::warnings(const std::string& account) const
{
    std::set<uint64_t> ids;
    for (const Entry& e : m_entries)
        if (e.account == account && !e.card && info(e.state).warns)
            ids.insert(e.id);
    return ids;
}

void PaidSendLedger::warned(const std::string& account)
{
    // Each keeps listening for its answer, its line and its take while they may still come
    // (dropGone ends those that can't).
    for (Entry& e : m_entries)
        if (e.account == account && !e.card) {
            if (e.state == State::Unknown)
                e.state = State::Waived;
            else if (e.state == State::UnknownFellFor)
                e.state = State::WaivedFellFor;
        }
    dropGone();
    keep();
}

const PaidSendLedger::Entry* PaidSendLedger::cardOut(const std::string& cardNo) const
{
    for (const Entry& e : m_entries)
        if (e.card && e.what == cardNo)
            return &e;
    return nullptr;
}
