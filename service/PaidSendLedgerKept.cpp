// The ledger's record in the user defaults: written before an entry leaves and whenever what it
// knows changes, read at launch. A record from another version or a damaged one is read as far
// as it makes sense; what can't be is passed over with a log line.
#include "service/PaidSendLedger.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace lumora;

namespace {

constexpr const char* kKeptKey = "paidSendsUnsettled";
// No send or card moves more coins than this: a larger figure is a damaged record.
constexpr double kMostCoins = 1e8;

bool plausible(double coins) { return std::isfinite(coins) && coins > 0 && coins <= kMostCoins; }

std::optional<PaidSendLedger::Entry> keptEntry(const nlohmann::json& kept)
{
    auto account = kept.is_object() ? jsonText(kept, "account") : std::nullopt;
    if (!account || account->empty() || !kept.contains("baseline"))
        return std::nullopt;
    PaidSendLedger::Entry entry;
    entry.account = *account;
    entry.card = kept.contains("card");
    entry.what = entry.card ? jsonTextOr(kept, "card") : jsonTextOr(kept, "what");
    const double coins = jsonDouble(kept, entry.card ? "coins" : "price", NAN);
    if (!plausible(coins) || (entry.card && entry.what.empty()))
        return std::nullopt;
    entry.amount = entry.card ? coins : -coins;
    entry.echo = jsonTextOr(kept, "echo");
    entry.out = false;
    entry.counted = jsonBool(kept, "counted");
    const bool unknown = jsonBool(kept, "unknown");
    entry.evidence = unknown ? PaidSendLedger::Evidence::Unknown : PaidSendLedger::Evidence::Pending;
    // Out when the run ended: the first reading of this run tells what became of it. A record
    // that does not say is from before these were kept, when only such sends were.
    const bool says = kept.contains("untold");
    entry.untold = says ? jsonBool(kept, "untold") : !unknown;
    entry.warns = !entry.card && (says ? jsonBool(kept, "warns") : true);
    entry.since = Clock::now();
    return entry;
}

nlohmann::json keptEntry(const PaidSendLedger::Entry& entry, double baseline)
{
    nlohmann::json kept = {{"account", entry.account}, {"echo", entry.echo}, {"baseline", baseline}};
    if (entry.card) {
        kept["card"] = entry.what;
        kept["coins"] = entry.amount;
    } else {
        kept["what"] = entry.what;
        kept["price"] = -entry.amount;
    }
    if (entry.evidence == PaidSendLedger::Evidence::Unknown || entry.evidence == PaidSendLedger::Evidence::FellFor)
        kept["unknown"] = true;
    if (entry.counted)
        kept["counted"] = true;
    kept["untold"] = entry.out || entry.untold;
    kept["warns"] = entry.out || entry.warns;
    return kept;
}

} // namespace

void PaidSendLedger::load()
{
    m_entries.clear();
    m_accounts.clear();
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kKeptKey);
    if (!kept || !kept->is_array())
        return;
    std::map<std::string, size_t> perAccount;
    // The newest first, so that the bound drops the oldest.
    for (auto it = kept->rbegin(); it != kept->rend(); ++it) {
        auto entry = keptEntry(*it);
        if (!entry) {
            Log::write("a kept paid send is unreadable and is passed over: " + it->dump().substr(0, 200));
            continue;
        }
        if (++perAccount[entry->account] > kMostPerAccount)
            continue;
        if (!m_accounts.count(entry->account))
            m_accounts[entry->account] = {jsonDouble(*it, "baseline"), Clock::now(), {}};
        entry->id = ++m_lastId;
        m_entries.insert(m_entries.begin(), std::move(*entry));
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
    for (const Entry& entry : m_entries)
        if (!entry.settled) {
            auto known = m_accounts.find(entry.account);
            double baseline = known != m_accounts.end() && known->second.last ? *known->second.last : 0;
            // Changes known since the last reading are in the balance the next run starts from.
            if (known != m_accounts.end())
                for (const auto& change : known->second.changes)
                    baseline += change.amount;
            kept.push_back(keptEntry(entry, baseline));
        }
    auto& defaults = UserDefaults::standardUserDefaults();
    if (kept.empty())
        defaults.removeObjectForKey(kKeptKey);
    else
        defaults.setObject(kept, kKeptKey);
    // Before the send leaves: a run that ends then must find it.
    return defaults.synchronize();
}
