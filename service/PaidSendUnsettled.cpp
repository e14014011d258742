/*
 * Holds the paid sends whose outcome is open and settles them from two kinds of evidence: a line
 * in the room, matched by room and echo, and a balance reading, compared with each send's
 * baseline. A send is added, its watch may end, and from then on readings can tell of it; whatever
 * is found taken leaves the list and lowers the baselines of the account's other sends. Changes
 * that bear on the stored record are written to the user defaults at once, and `load` turns that
 * record into unknown sends of the last run.
 */
#include "service/PaidSendUnsettled.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "service/JsonRead.h"
#include "service/PaidSendWatch.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

constexpr const char* kKeptKey = "paidSendsUnsettled";

std::optional<UnsettledPaidSend> keptSend(const nlohmann::json& kept)
{
    auto account = kept.is_object() ? jsonText(kept, "account") : std::nullopt;
    // Without an account, a price and a baseline no reading could be compared with the send, so
    // such a record is refused; a missing name or echo is accepted.
    if (!account || account->empty() || !kept.contains("price") || !kept.contains("baseline"))
        return std::nullopt;
    UnsettledPaidSend send;
    send.account = *account;
    send.what = jsonTextOr(kept, "what");
    send.price = jsonDouble(kept, "price");
    send.echo = jsonTextOr(kept, "echo");
    send.baseline = jsonDouble(kept, "baseline");
    // The stored record holds no time, so only readings requested from now on are compared with
    // the kept baseline.
    send.since = Clock::now();
    send.outcomeUnknown = true;
    send.fromLastRun = true;
    return send;
}

} // namespace

void UnsettledPaidSends::load()
{
    m_sends.clear();
    m_owed.clear();
    const auto kept = UserDefaults::standardUserDefaults().objectForKey(kKeptKey);
    if (!kept || !kept->is_array())
        return;
    for (const auto& entry : *kept) {
        auto send = keptSend(entry);
        if (!send) {
            Log::write("a kept paid send is unreadable and is passed over: " + entry.dump());
            continue;
        }
        // Ids are not stored. The counter runs on across loads and clears, so an id given earlier
        // in this run never comes to mean another send.
        send->id = ++m_lastId;
        m_sends.push_back(std::move(*send));
    }
}

void UnsettledPaidSends::clear()
{
    m_sends.clear();
    m_owed.clear();
    keep();
}

void UnsettledPaidSends::keep() const
{
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& send : m_sends)
        if (send.out || send.outcomeUnknown)
            kept.push_back({{"account", send.account},
                            {"what", send.what},
                            {"price", send.price},
                            {"echo", send.echo},
                            {"baseline", send.baseline}});
    auto& defaults = UserDefaults::standardUserDefaults();
    if (kept.empty())
        defaults.removeObjectForKey(kKeptKey);
    else
        defaults.setObject(kept, kKeptKey);
    // Before the send leaves: a run that ends then must find it.
    defaults.synchronize();
}

uint64_t UnsettledPaidSends::add(UnsettledPaidSend send)
{
    send.id = ++m_lastId;
    m_sends.push_back(std::move(send));
    keep();
    return m_lastId;
}

UnsettledPaidSend* UnsettledPaidSends::find(uint64_t id)
{
    auto it = std::find_if(m_sends.begin(), m_sends.end(), [id](const auto& send) { return send.id == id; });
    // The pointer reaches into the vector, so it holds only until a send is next added or removed.
    return it == m_sends.end() ? nullptr : &*it;
}

void UnsettledPaidSends::watched(uint64_t id, bool unknown)
{
    if (UnsettledPaidSend* send = find(id)) {
        send->out = false;
        send->outcomeUnknown = unknown;
        keep();
    }
}

void UnsettledPaidSends::remove(uint64_t id)
{
    std::erase_if(m_sends, [id](const auto& send) { return send.id == id; });
    keep();
}

void UnsettledPaidSends::owe(const void* room, const std::string& echo) { m_owed.push_back({room, echo}); }

std::optional<UnsettledPaidSend> UnsettledPaidSends::line(const void* room, const std::string& echo)
{
    // A null room would match the sends whose room was left, and an empty echo those that have
    // none.
    if (!room || echo.empty())
        return std::nullopt;
    auto owed = std::find_if(m_owed.begin(), m_owed.end(),
                             [&](const Owed& o) { return o.room == room && o.echo == echo; });
    if (owed != m_owed.end()) {
        // One line pays one debt: two sends owed the same echo take two lines before a third can
        // reach an unsettled send.
        m_owed.erase(owed);
        return std::nullopt;
    }
    auto it = std::find_if(m_sends.begin(), m_sends.end(),
                           [&](const auto& send) { return send.room == room && send.echo == echo; });
    if (it == m_sends.end())
        return std::nullopt;
    // Copied first, as the erase below would leave the iterator dangling.
    UnsettledPaidSend send = *it;
    if (!send.out) {
        m_sends.erase(it);
        keep();
    }
    return send;
}

void UnsettledPaidSends::roomLeft(const void* room)
{
    std::erase_if(m_owed, [room](const Owed& o) { return o.room == room; });
    // Without a room, `reading` may take a fall by the price as proof of the send.
    for (auto& send : m_sends)
        if (send.room == room)
            send.room = nullptr;
}

std::vector<UnsettledPaidSends::Found> UnsettledPaidSends::reading(const std::string& account, double coins,
                                                                   Clock::TimePoint asOf)
{
    std::vector<Found> found;
    // While a send is out, a fall may be its own: its watch speaks first.
    const bool sendOut =
        std::any_of(m_sends.begin(), m_sends.end(), [&](const auto& s) { return s.out && s.account == account; });
    if (sendOut)
        return found;
    bool changed = false;
    for (size_t i = 0; i < m_sends.size(); ++i) {
        UnsettledPaidSend& send = m_sends[i];
        if (send.account != account || asOf < send.since)
            continue;
        changed = true;
        // With a baseline of 1000 and a price of 300, a reading of 700 is a fall by the price. A
        // price of 0 is left out, since an unchanged balance would pass for one.
        const bool fellByPrice = send.price > 0 && PaidSendWatch::sameCoins(coins, send.baseline - send.price);
        const bool stayed = PaidSendWatch::sameCoins(coins, send.baseline);
        if (fellByPrice && !send.room) {
            found.push_back({send, true});
            m_sends.erase(m_sends.begin() + i);
            // The others' baselines drop by the price, so one fall is not counted twice: of two
            // sends at 1000 costing 300, a reading of 700 takes the first, and the second then
            // stands at 700, unmoved. The price comes from the copy because `send` no longer
            // refers to the erased element.
            spent(account, found.back().send.price, asOf);
            // Steps back onto the element that moved into this place; at 0 the unsigned index
            // wraps and the loop's increment brings it back to 0.
            --i;
            continue;
        }
        // Only the first reading that counts can report this. The send stays in the list, so a
        // later fall by its price can still show it taken.
        if (send.fromLastRun && stayed) {
            send.outcomeUnknown = false;
            found.push_back({send, false});
        }
        send.fromLastRun = false;
        // A fall by the price while the user is in the room leaves the baseline alone, so that the
        // same fall can still tell once the room is left. Other changes reset it: at 1000 with a
        // price of 300, a reading of 800 makes 500 the next one to look for.
        if (!stayed && !fellByPrice) {
            // Something else moved it: only a fall from here on can tell.
            send.baseline = coins;
            send.since = asOf;
        }
    }
    if (changed)
        keep();
    return found;
}

void UnsettledPaidSends::spent(const std::string& account, double price, Clock::TimePoint at)
{
    bool changed = false;
    for (auto& send : m_sends)
        if (!send.out && send.account == account) {
            send.baseline -= price;
            // Readings requested before the take would not show it and would be compared with a
            // baseline that does; max keeps the time from moving back.
            send.since = std::max(send.since, at);
            changed = true;
        }
    if (changed)
        keep();
}

const UnsettledPaidSend* UnsettledPaidSends::unknownOf(const std::string& account) const
{
    for (auto it = m_sends.rbegin(); it != m_sends.rend(); ++it)
        if (it->account == account && it->outcomeUnknown && !it->out)
            return &*it;
    return nullptr;
}

void UnsettledPaidSends::warned(const std::string& account)
{
    for (auto& send : m_sends)
        if (send.account == account)
            send.outcomeUnknown = false;
    // Sends that are not out leave the stored record here, as they are no longer unknown.
    keep();
}

bool UnsettledPaidSends::fromLastRun(const std::string& account) const
{
    return std::any_of(m_sends.begin(), m_sends.end(),
                       [&](const auto& send) { return send.account == account && send.fromLastRun; });
}

bool UnsettledPaidSends::has(const std::string& account) const
{
    return std::any_of(m_sends.begin(), m_sends.end(), [&](const auto& send) { return send.account == account; });
}
