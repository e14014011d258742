/*
 * Keeps who holds each room's seats and what was paid, and answers the seat list and the bids from
 * that state. The constructor copies the starting holders and then registers two handlers that
 * capture this object, so it must outlive the calls served. One mutex guards the holders, and a
 * bid keeps it through comparison, payment and takeover, so that rival bids for a seat are settled
 * one after the other.
 */
#include "tools/standin/RushSeatDesk.h"

#include "platform/foundation/Clock.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Refusal.h"

namespace lumora {
namespace {

using nlohmann::json;

constexpr const char* kSeatList = "MobileService.RoomService.getSeatInfo";

} // namespace

RushSeatDesk::RushSeatDesk(ServiceMethods& methods, Wallets& wallets, const AccountsDesk& accounts)
    : m_wallets(wallets)
    , m_accounts(accounts)
{
    // replyOf does not consult handlers, so this reads the starting list itself. A seat listed
    // twice keeps its last entry.
    if (auto start = methods.replyOf(kSeatList); start && start->is_object())
        for (const json& entry : start->value("data", json::array()))
            if (entry.is_object())
                m_rooms[textArg(entry, "roomId")][intArg(entry, "seatId", 0)] = {
                    textArg(entry, "userId"), textArg(entry, "nickName"), textArg(entry, "userLogo"),
                    textArg(entry, "time"), intArg(entry, "cost", 0)};
    methods.handle(kSeatList, [this](const MethodCall& call) { return seatList(call); });
    methods.handle("MobileService.RoomService.robSeat", [this](const MethodCall& call) { return robSeat(call); });
}

json RushSeatDesk::entryOf(const std::string& roomId, int seatId) const
{
    // Begins as an empty seat, which is returned unchanged when the room or the seat has no
    // holder. Seat id and cost are sent as texts.
    json entry = {{"roomId", roomId}, {"seatId", std::to_string(seatId)}, {"userId", ""}, {"time", ""},
                  {"userLogo", ""},   {"nickName", ""},                   {"cost", "0"}};
    auto room = m_rooms.find(roomId);
    if (room == m_rooms.end())
        return entry;
    auto held = room->second.find(seatId);
    if (held == room->second.end())
        return entry;
    const Holder& holder = held->second;
    entry.update({{"userId", holder.userId},
                  {"time", holder.time},
                  {"userLogo", holder.userLogo},
                  {"nickName", holder.nickName},
                  {"cost", std::to_string(holder.cost)}});
    return entry;
}

json RushSeatDesk::seat(const std::string& roomId, int seatId) const
{
    std::lock_guard lock(m_mutex);
    return entryOf(roomId, seatId);
}

json RushSeatDesk::seatList(const MethodCall& call) const
{
    const std::string roomId = textArg(call.args, "roomId");
    std::lock_guard lock(m_mutex);
    json list = json::array();
    for (int seatId = 1; seatId <= kSeats; ++seatId)
        list.push_back(entryOf(roomId, seatId));
    return success(std::move(list));
}

// Equal tickets take the seat; the coins are taken only from a bid that wins it.
json RushSeatDesk::robSeat(const MethodCall& call)
{
    if (call.uid.empty())
        return refused("请先登录");
    const std::string roomId = textArg(call.args, "roomId");
    const int seatId = intArg(call.args, "seatId", 0);
    const long long cost = intArg(call.args, "cost", 0);
    if (roomId.empty() || seatId < 1 || seatId > kSeats || cost < kCoinsPerTicket)
        return refused("参数错误");
    const json user = m_accounts.userRecord(call.uid).value_or(json::object());
    std::lock_guard lock(m_mutex);
    // A seat nobody has held is created here with cost 0. If the payment then fails, the blank
    // holder left behind is listed just like an empty seat.
    Holder& holder = m_rooms[roomId][seatId];
    // Whole tickets are compared, not coins: 250 against a holder's 299 is 2 against 2 and goes
    // on, while 199 counts as 1 and is outbid.
    if (cost / kCoinsPerTicket < holder.cost / kCoinsPerTicket)
        return refused(kOutbid);
    // Payment precedes the takeover, so a bidder short of coins leaves the present holder in
    // place.
    if (!m_wallets.debit(call.uid, cost))
        return refused(kShortOfCoins);
    holder = {call.uid, user.empty() ? "游客" + call.uid : textArg(user, "nickName"), textArg(user, "userLogo"),
              std::to_string(static_cast<long long>(Clock::timeIntervalSince1970())), cost};
    return success(true);
}

} // namespace lumora
