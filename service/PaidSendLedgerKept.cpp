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
// No send or card moves more coins than this: a larger figure is a damaged record.
constexpr double kMostCoins = 1e8;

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
    entry.amount = entry.card ? coins : -coins;
    // A card warns of nothing: its first reading tells it.
    if (entry.card && !PaidSendLedger::info(entry.state).looked)
        entry.state = LedgerState::UntoldUnknown;
    entry.since = Clock::now();
    entry.takenBy = entry.since + PaidSendLedger::kServiceMayTakeFor;
    return entry;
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
                           {"state", PaidSendLedger::info(keptAs(entry.state)).kept}};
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
    return kept;
}

} // namespace

void PaidSendLedger::load()
{
    m_entries.clear();
    m_accounts.clear();
    loadEntries();
    loadCreditsOut();
}

void PaidSendLedger::loadEntries()
{
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kKeptKey);
    if (!kept || !kept->is_array())
        return;
    std::map<std::string, size_t> perAccount;
    // The newest first, so that the bounds drop the oldest.
    for (auto it = kept->rbegin(); it != kept->rend(); ++it) {
        auto entry = keptEntry(*it);
        const auto mayHold = keptMayHold(*it);
        if (!entry || !mayHold) {
            Log::write("a kept paid send is unreadable and is passed over: " +
                       it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 200));
            continue;
        }
        entry->account = bounded(entry->account);
        const bool newAccount = !perAccount.count(entry->account);
        if ((newAccount && perAccount.size() >= kMostAccounts) || ++perAccount[entry->account] > kMostPerAccount)
            continue;
        if (!m_accounts.count(entry->account)) {
            // A change the baseline may hold already is counted once whether it does or not.
            std::vector<Account::Change> changes;
            for (double amount : *mayHold)
                changes.push_back({Clock::now(), Clock::now(), amount, true, std::nullopt});
            m_accounts[entry->account] = {jsonDouble(*it, "baseline"), Clock::now(), Clock::now(), changes, {}};
            // An earlier version kept its account's credits out in each entry.
            for (int64_t i = std::clamp<int64_t>(jsonInt(*it, kEntryCreditsOutKey), 0, kMostCreditsOut); i > 0; --i)
                creditOutSinceLaunch(entry->account, kServiceMayTakeFor);
        }
        entry->what = bounded(entry->what);
        entry->echo = bounded(entry->echo);
        if (entry->luckyBox)
            entry->luckyBox = bounded(*entry->luckyBox);
        m_entries.insert(m_entries.begin(), std::move(*entry));
    }
    // Ids follow the order the entries left in.
    for (Entry& e : m_entries)
        e.id = ++m_lastId;
}

void PaidSendLedger::creditOutSinceLaunch(const std::string& account, Clock::Duration mayCreditFor)
{
    // Out from the launch for as long as it was out in all: a bound never early, whatever the
    // wall clock did while the program was not running.
    m_accounts[account].creditsOut[++m_lastCredit] = {Clock::now(), mayCreditFor};
}

void PaidSendLedger::loadCreditsOut()
{
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kCreditsOutKey);
    if (!kept || !kept->is_object())
        return;
    for (const auto& [account, bounds] : kept->items()) {
        const bool readable = !account.empty() && utf8(account) && bounds.is_array() &&
                              bounds.size() <= kMostCreditsOut &&
                              std::all_of(bounds.begin(), bounds.end(), [](const nlohmann::json& b) {
                                  return b.is_number() && b.get<double>() >= 0 &&
                                         b.get<double>() <= double(kMostCreditFor.count());
                              });
        if (!readable || (!m_accounts.count(account) && m_accounts.size() >= kMostAccounts)) {
            Log::write("kept credits out are unreadable and are passed over: " + account.substr(0, 40));
            continue;
        }
        for (const auto& seconds : bounds)
            creditOutSinceLaunch(bounded(account), std::chrono::duration_cast<Clock::Duration>(
                                                       std::chrono::duration<double>(seconds.get<double>())));
    }
}

void PaidSendLedger::clear()
{
    m_entries.clear();
    m_accounts.clear();
    keep();
}

bool PaidSendLedger::keep() const
{
    nlohmann::json kept = nlohmann::json::array();
    for (const Entry& entry : m_entries) {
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
    }
    // Each credit as the whole time it may credit for, in seconds rounded up: until a reading that
    // left after its bound holds it, it may lie between the last reading and the next, whenever
    // the runs between them ended.
    nlohmann::json creditsOut = nlohmann::json::object();
    for (const auto& [account, known] : m_accounts) {
        nlohmann::json bounds = nlohmann::json::array();
        for (const auto& [id, credit] : known.creditsOut)
            if (bounds.size() < kMostCreditsOut)
                bounds.push_back(std::chrono::ceil<std::chrono::seconds>(credit.mayCreditFor).count());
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
    // Before the send leaves: a run that ends then must find it.
    return defaults.synchronize();
}
