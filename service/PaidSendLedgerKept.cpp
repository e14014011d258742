// The ledger's record in the user defaults: written before an entry leaves and whenever what it
// knows changes, read at launch. A record from another version loads in the safer state; a
// damaged entry is passed over with a log line.
#include "service/PaidSendLedger.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf8.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace lumora;

namespace {

using LedgerEntry = PaidSendLedger::Entry;
using LedgerState = PaidSendLedger::State;

constexpr const char* kKeptKey = "paidSendsUnsettled";
constexpr const char* kMayHoldKey = "baselineMayHold";
// Credits whose answer was not in when the record was written, by account, each as the seconds
// it may credit for: the service may still credit them, whether or not a send is unsettled.
constexpr const char* kCreditsOutKey = "paidSendCreditsOut";
// What an earlier version wrote in each entry: how many of its account's credits were out.
constexpr const char* kEntryCreditsOutKey = "creditsOut";
constexpr size_t kMostCreditsOut = 8;
// A lucky box's send: the room its box opens in once it is told taken.
constexpr const char* kLuckyBoxKey = "luckyBox";
// A send from 仓库: its item, how many, and the item's count in the reading of 仓库 it is weighed
// against, with when that reading left.
constexpr const char* kStockKey = "stock";
// No send or card moves more coins than this: a larger figure is a damaged record.
constexpr double kMostCoins = 1e8;
// Times are kept on the wall clock, in seconds since 1970 (the steady clock starts again at every
// boot): when an entry's request left, the latest the service may take it, and when its account's
// baseline was read (its request left, its answer came). A record without them loads as if they
// were the launch.
constexpr const char* kLeftKey = "left";
constexpr const char* kTakenByKey = "takenBy";
constexpr const char* kBaselineLeftKey = "baselineLeft";
constexpr const char* kBaselineCameKey = "baselineCame";
// A credit out: when its request left, and the seconds it may credit for.
constexpr const char* kCreditForKey = "for";
// Lines owed by sends of one shape are kept as one entry with their number, bound by the latest
// of them; at most kMostLinesOwed of one shape, and kMostPerAccount shapes an account, the newest.
constexpr const char* kLinesOwedKey = "linesOwed";
constexpr size_t kMostLinesOwed = 1024;
// The latest a line owed by a send the record left out may come, on the wall clock; none where
// it left none out. Until then a line proves nothing of a send unsettled.
constexpr const char* kLinesUnkeptKey = "paidSendLinesUnkeptUntil";
// Every bound is shorter than this: a time further back is past them all.
constexpr double kLongPastSeconds = 24 * 60 * 60;

// Coins are whole: anything else is a damaged record.
bool plausible(double coins)
{
    return std::isfinite(coins) && coins >= 1 && coins <= kMostCoins &&
           PaidSendLedger::sameCoins(coins, std::round(coins));
}

bool utf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = decodeUtf8At(text, at);
        if (c.value == 0xFFFD && c.bytes == 1)
            return false;
        at += c.bytes;
    }
    return true;
}

Clock::Duration span(double seconds)
{
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds));
}

double wallOf(Clock::TimePoint at)
{
    return Clock::timeIntervalSince1970() - std::chrono::duration<double>(Clock::now() - at).count();
}

// A time kept on the wall clock, in this run's time: never later than now, should the wall clock
// have been set back while the program was not running.
Clock::TimePoint sinceWall(double wall)
{
    const double ago = std::clamp(Clock::timeIntervalSince1970() - wall, 0.0, kLongPastSeconds);
    return Clock::now() - span(ago);
}

// The latest a line the last run's record left out may come, in this run's time: never further
// off than a send's whole window and its line's delay, should the wall clock have been set back;
// that far where the record says no time.
Clock::TimePoint unkeptLinesUntil()
{
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kLinesUnkeptKey);
    if (!kept)
        return Clock::TimePoint::min();
    const double longest =
        std::chrono::duration<double>(PaidSendLedger::kServiceMayTakeFor + PaidSendLedger::kLineShowsWithin).count();
    if (!kept->is_number() || !std::isfinite(kept->get<double>())) {
        Log::write("the kept bound of lines left out is unreadable: every line proves nothing for a while");
        return Clock::now() + span(longest);
    }
    return Clock::now() + span(std::clamp(kept->get<double>() - Clock::timeIntervalSince1970(), 0.0, longest));
}

// The wall time kept under `key`: none where the record has none, damage where it is no time.
struct KeptWall {
    bool damaged = false;
    std::optional<double> at;
};
KeptWall keptWall(const nlohmann::json& kept, const char* key)
{
    const auto it = kept.find(key);
    if (it == kept.end())
        return {};
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return {true, std::nullopt};
    return {false, it->get<double>()};
}

// The state an entry is written in: one out when the run ends loads as if its account had left.
LedgerState keptAs(LedgerState state)
{
    switch (state) {
    case LedgerState::Out:
        return LedgerState::Untold;
    case LedgerState::OutUnknown:
        return LedgerState::UntoldUnknown;
    case LedgerState::OutTaken:
    case LedgerState::OutFellFor: // no line can come once the run ended
        return LedgerState::UntoldTaken;
    default:
        return state;
    }
}

// The state written, or the one an earlier version's fields mean. An earlier version may have
// said "目前未扣费" before the service could no longer take the send: its entries load unknown,
// never "not charged", unless they were still out with nothing unexplained (told at the next
// reading as any untold). One out whose reading moved unexplained may be inside the baseline
// kept: no reading can tell it any more.
LedgerState keptState(const nlohmann::json& kept)
{
    const std::string state = jsonTextOr(kept, "state");
    for (const auto& s : PaidSendLedger::kStates)
        if (*s.kept && state == s.kept)
            return s.state;
    const bool counted = jsonBool(kept, "counted");
    const bool wasOut = state == "out" || (state.empty() && jsonBool(kept, "untold"));
    if (wasOut && !jsonBool(kept, "unknown"))
        return counted ? LedgerState::UntoldTaken : LedgerState::Untold;
    return counted ? LedgerState::UnknownFellFor : LedgerState::Unknown;
}

// A send from 仓库 as kept: nothing where the record has none, damage where it is no such thing.
struct KeptStock {
    bool damaged = false;
    std::optional<LedgerEntry::Stock> stock;
};
KeptStock keptStock(const nlohmann::json& kept)
{
    const auto it = kept.find(kStockKey);
    if (it == kept.end())
        return {};
    auto whole = [&](const char* key, int least) -> std::optional<int> {
        const auto value = it->is_object() ? it->find(key) : it->end();
        if (!it->is_object() || value == it->end() || !value->is_number_integer() || value->get<int64_t>() < least ||
            value->get<int64_t>() > INT32_MAX)
            return std::nullopt;
        return int(value->get<int64_t>());
    };
    const auto item = whole("item", INT32_MIN), count = whole("count", 1);
    const KeptWall heldLeft = keptWall(it->is_object() ? *it : nlohmann::json::object(), kLeftKey);
    const bool withHeld = it->is_object() && it->contains("held");
    const auto held = withHeld ? whole("held", 0) : std::nullopt;
    if (!item || !count || heldLeft.damaged || (withHeld && (!held || !heldLeft.at)))
        return {true, std::nullopt};
    LedgerEntry::Stock stock{*item, *count, held, {}};
    if (held)
        stock.heldAsOf = sinceWall(*heldLeft.at);
    return {false, stock};
}

std::optional<LedgerEntry> keptEntry(const nlohmann::json& kept)
{
    auto account = kept.is_object() ? jsonText(kept, "account") : std::nullopt;
    if (!account || account->empty() || !kept.contains("baseline"))
        return std::nullopt;
    LedgerEntry entry;
    entry.account = *account;
    entry.card = kept.contains("card");
    entry.what = entry.card ? jsonTextOr(kept, "card") : jsonTextOr(kept, "what");
    entry.echo = jsonTextOr(kept, "echo");
    entry.state = keptState(kept);
    // A free send from 仓库 moves no coins. No reading tells anything of one: "not charged" of it
    // is damage, loaded as unknown.
    const double coins = jsonDouble(kept, entry.card ? "coins" : "price", NAN);
    const bool free = !entry.card && coins == 0;
    if (free && entry.state == LedgerState::Untold)
        entry.state = LedgerState::UntoldUnknown;
    else if (free && entry.state == LedgerState::NotCharged)
        entry.state = LedgerState::Unknown;
    if ((!free && !plausible(coins)) || (entry.card && entry.what.empty()) || !utf8(entry.account) ||
        !utf8(entry.what) || !utf8(entry.echo))
        return std::nullopt;
    if (const auto box = kept.find(kLuckyBoxKey); box != kept.end()) {
        // Written only as text: a number or anything else is damage, not a room.
        if (!box->is_string() || !utf8(box->get_ref<const std::string&>()))
            return std::nullopt;
        entry.luckyBox = box->get<std::string>();
    }
    const KeptStock stock = keptStock(kept);
    if (stock.damaged || (stock.stock && !free))
        return std::nullopt;
    entry.stock = stock.stock;
    entry.amount = entry.card ? coins : -coins;
    // A card warns of nothing: its first reading tells it.
    if (entry.card && !PaidSendLedger::info(entry.state).looked)
        entry.state = LedgerState::UntoldUnknown;
    // Every bound runs from when its request left, across launches. The latest the service may
    // take it is kept as a span after that, never more than a send's whole window.
    const KeptWall left = keptWall(kept, kLeftKey), takenBy = keptWall(kept, kTakenByKey);
    const double window = std::chrono::duration<double>(PaidSendLedger::kServiceMayTakeFor).count();
    const double takenAfter = left.at && takenBy.at ? *takenBy.at - *left.at : window;
    if (left.damaged || takenBy.damaged || takenAfter < 0 || takenAfter > window + 0.001)
        return std::nullopt;
    entry.since = left.at ? sinceWall(*left.at) : Clock::now();
    entry.takenBy = entry.since + span(takenAfter);
    return entry;
}

// An entry as an earlier version wrote it: with no time it left, its account's credits counted in
// it, or a state this version does not write.
bool earlierForm(const nlohmann::json& kept)
{
    const std::string state = jsonTextOr(kept, "state");
    const bool stateWritten = std::any_of(std::begin(PaidSendLedger::kStates), std::end(PaidSendLedger::kStates),
                                          [&](const auto& s) { return *s.kept && state == s.kept; });
    return !kept.contains(kLeftKey) || kept.contains(kEntryCreditsOutKey) || !stateWritten;
}

// The changes the baseline may hold already or not (none in a record an earlier version
// wrote); nothing where one is damaged.
std::optional<std::vector<double>> keptMayHold(const nlohmann::json& kept)
{
    std::vector<double> changes;
    const auto it = kept.find(kMayHoldKey);
    if (it == kept.end())
        return changes;
    if (!it->is_array())
        return std::nullopt;
    for (const auto& change : *it) {
        if (!change.is_number() || !plausible(std::fabs(change.get<double>())))
            return std::nullopt;
        changes.push_back(change.get<double>());
    }
    return changes;
}

nlohmann::json keptEntry(const LedgerEntry& entry, double baseline, const std::vector<double>& mayHold)
{
    nlohmann::json kept = {{"account", entry.account},
                           {"echo", entry.echo},
                           {"baseline", baseline},
                           {"state", PaidSendLedger::info(keptAs(entry.state)).kept},
                           {kLeftKey, wallOf(entry.since)},
                           {kTakenByKey, wallOf(entry.takenBy)}};
    if (!mayHold.empty())
        kept[kMayHoldKey] = mayHold;
    if (entry.card) {
        kept["card"] = entry.what;
        kept["coins"] = entry.amount;
    } else {
        kept["what"] = entry.what;
        kept["price"] = -entry.amount;
    }
    if (entry.luckyBox)
        kept[kLuckyBoxKey] = *entry.luckyBox;
    if (entry.stock) {
        kept[kStockKey] = {{"item", entry.stock->item}, {"count", entry.stock->count}};
        if (entry.stock->held) {
            kept[kStockKey]["held"] = *entry.stock->held;
            kept[kStockKey][kLeftKey] = wallOf(entry.stock->heldAsOf);
        }
    }
    return kept;
}

} // namespace

void PaidSendLedger::load()
{
    m_entries.clear();
    m_accounts.clear();
    m_storage.clear();
    m_unkeptLinesUntil = unkeptLinesUntil();
    const bool olderEntries = loadEntries();
    const bool olderCredits = loadCreditsOut();
    // Each send from 仓库 kept may be taken until its bound: no reading of this run is another's.
    for (const Entry& e : m_entries)
        if (e.stock)
            m_storage[e.account].sends[e.id] = {e.stock->item, e.takenBy};
    // What an earlier version wrote is written back in this one's form at once: its times are the
    // launch's now, and read again at the next launch they would start over.
    if (olderEntries || olderCredits)
        keep();
}

bool PaidSendLedger::loadEntries()
{
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kKeptKey);
    if (!kept || !kept->is_array())
        return false;
    bool older = false;
    // The oldest first, each made room for as the run makes room for a send that leaves.
    for (const auto& it : *kept) {
        auto entry = keptEntry(it);
        const auto mayHold = keptMayHold(it);
        const KeptWall baselineLeft = keptWall(it, kBaselineLeftKey), baselineCame = keptWall(it, kBaselineCameKey);
        if (!entry || !mayHold || baselineLeft.damaged || baselineCame.damaged) {
            Log::write("a kept paid send is unreadable and is passed over: " +
                       it.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 200));
            continue;
        }
        entry->account = bounded(entry->account);
        entry->what = bounded(entry->what);
        entry->echo = bounded(entry->echo);
        if (entry->luckyBox)
            entry->luckyBox = bounded(*entry->luckyBox);
        const auto owed = std::clamp<int64_t>(jsonInt(it, kLinesOwedKey), 1, kMostLinesOwed);
        makeRoom(*entry);
        if (!m_accounts.count(entry->account)) {
            // A change the baseline may hold already is counted once whether it does or not.
            std::vector<Account::Change> changes;
            for (double amount : *mayHold)
                changes.push_back({Clock::now(), Clock::now(), amount, true, std::nullopt});
            auto launchOr = [](const KeptWall& kept) { return kept.at ? sinceWall(*kept.at) : Clock::now(); };
            m_accounts[entry->account] = {jsonDouble(it, "baseline"), launchOr(baselineLeft), launchOr(baselineCame),
                                          changes, {}};
            // An earlier version kept its account's credits out in each entry, with no time: out
            // from the launch for as long as they were out in all.
            for (int64_t i = std::clamp<int64_t>(jsonInt(it, kEntryCreditsOutKey), 0, kMostCreditsOut); i > 0; --i)
                creditOutFrom(entry->account, Clock::now(), kServiceMayTakeFor);
        }
        older = older || earlierForm(it);
        for (int64_t line = 0; line < (entry->state == LedgerState::OwesLine ? owed : 1); ++line) {
            entry->id = ++m_lastId; // in the order the entries left in
            m_entries.push_back(*entry);
        }
    }
    // What can no longer move while the program was not running ends now.
    dropGone();
    return older;
}

void PaidSendLedger::creditOutFrom(const std::string& account, Clock::TimePoint leftAt, Clock::Duration mayCreditFor)
{
    m_accounts[account].creditsOut[++m_lastCredit] = {leftAt, mayCreditFor};
}

bool PaidSendLedger::loadCreditsOut()
{
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kCreditsOutKey);
    if (!kept || !kept->is_object())
        return false;
    bool older = false;
    // Each with when its request left and the seconds it may credit for; an earlier version kept
    // the seconds alone: out from the launch for as long as it was out in all.
    auto boundOf = [](const nlohmann::json& credit) -> std::optional<Clock::Duration> {
        const nlohmann::json seconds = credit.is_object() ? credit.value(kCreditForKey, nlohmann::json()) : credit;
        if (!seconds.is_number() || seconds.get<double>() < 0 || seconds.get<double>() > double(kMostCreditFor.count()))
            return std::nullopt;
        return span(seconds.get<double>());
    };
    for (const auto& [account, credits] : kept->items()) {
        const bool readable =
            !account.empty() && utf8(account) && credits.is_array() && credits.size() <= kMostCreditsOut &&
            std::all_of(credits.begin(), credits.end(), [&](const nlohmann::json& credit) {
                return boundOf(credit) && (!credit.is_object() || !keptWall(credit, kLeftKey).damaged);
            });
        if (!readable || (!m_accounts.count(account) && m_accounts.size() >= kMostAccounts)) {
            Log::write("kept credits out are unreadable and are passed over: " + account.substr(0, 40));
            continue;
        }
        for (const auto& credit : credits) {
            const auto left = credit.is_object() ? keptWall(credit, kLeftKey).at : std::nullopt;
            creditOutFrom(bounded(account), left ? sinceWall(*left) : Clock::now(), *boundOf(credit));
            older = older || !left;
        }
    }
    return older;
}

void PaidSendLedger::clear()
{
    m_unkeptLinesUntil = Clock::TimePoint::min();
    m_entries.clear();
    m_accounts.clear();
    m_storage.clear();
    m_lines.clear();
    m_endedUnknown.clear();
    keep();
}

PaidSendLedger::LinesOwedKept PaidSendLedger::linesOwedKept() const
{
    // By shape, from the newest: the one whose line may come last stands for them all.
    std::map<std::pair<std::string, std::string>, std::pair<const Entry*, size_t>> shapes;
    std::map<std::string, size_t> shapesOf;
    LinesOwedKept kept;
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e) {
        if (e->state != State::OwesLine)
            continue;
        const auto shape = shapes.find({e->account, e->echo});
        if (shape != shapes.end() && shape->second.second < kMostLinesOwed) {
            auto& [latest, lines] = shape->second;
            ++lines;
            if (e->takenBy > latest->takenBy)
                latest = &*e;
        } else if (shape == shapes.end() && shapesOf[e->account]++ < kMostPerAccount) {
            shapes[{e->account, e->echo}] = {&*e, 1};
        } else {
            kept.unkeptUntil = std::max(kept.unkeptUntil, e->takenBy + kLineShowsWithin);
        }
    }
    for (const auto& [shape, latest] : shapes)
        kept.standIns[latest.first->id] = latest.second;
    return kept;
}

bool PaidSendLedger::keep() const
{
    nlohmann::json kept = nlohmann::json::array();
    const auto [owed, unkeptUntil] = linesOwedKept();
    for (const Entry& entry : m_entries) {
        const auto lines = owed.find(entry.id);
        if (entry.state == State::OwesLine && lines == owed.end())
            continue;
        auto known = m_accounts.find(entry.account);
        double baseline = known != m_accounts.end() && known->second.last ? *known->second.last : 0;
        // Changes known since the last reading are in the balance the next run starts from,
        // but one the last reading may hold already, which is kept apart as such.
        std::vector<double> mayHold;
        if (known != m_accounts.end())
            for (const auto& change : known->second.changes) {
                if (change.maybeInLast)
                    mayHold.push_back(change.amount);
                else
                    baseline += change.amount;
            }
        Entry written = entry;
        written.account = bounded(entry.account);
        written.echo = bounded(entry.echo);
        if (entry.luckyBox)
            written.luckyBox = bounded(*entry.luckyBox);
        kept.push_back(keptEntry(written, baseline, mayHold));
        if (lines != owed.end() && lines->second > 1)
            kept.back()[kLinesOwedKey] = lines->second;
        if (known != m_accounts.end() && known->second.last) {
            kept.back()[kBaselineLeftKey] = wallOf(known->second.lastAsOf);
            kept.back()[kBaselineCameKey] = wallOf(known->second.lastArrived);
        }
    }
    // Each credit as when its request left and the whole time it may credit for, in seconds
    // rounded up: until a reading that left after its bound holds it, it may lie between the last
    // reading and the next, whenever the runs between them ended.
    nlohmann::json creditsOut = nlohmann::json::object();
    for (const auto& [account, known] : m_accounts) {
        nlohmann::json bounds = nlohmann::json::array();
        for (const auto& [id, credit] : known.creditsOut)
            if (bounds.size() < kMostCreditsOut)
                bounds.push_back({{kLeftKey, wallOf(credit.leftAt)},
                                  {kCreditForKey, std::chrono::ceil<std::chrono::seconds>(credit.mayCreditFor).count()}});
        if (!bounds.empty())
            creditsOut[account] = std::move(bounds);
    }
    auto& defaults = UserDefaults::standardUserDefaults();
    auto write = [&](const char* key, const nlohmann::json& value) {
        if (value.empty())
            defaults.removeObjectForKey(key);
        else
            defaults.setObject(value, key);
    };
    write(kKeptKey, kept);
    write(kCreditsOutKey, creditsOut);
    // The lines it leaves out may come, as those of the last run's record that left some out, and
    // the own lines still due of sends told as another's line: the matching is not kept.
    const Clock::TimePoint linesUnkeptUntil = std::max({unkeptUntil, m_unkeptLinesUntil, m_lines.dueUntil()});
    write(kLinesUnkeptKey, Clock::now() < linesUnkeptUntil ? nlohmann::json(wallOf(linesUnkeptUntil)) : nlohmann::json());
    // Before the send leaves: a run that ends then must find it.
    return defaults.synchronize();
}
