#pragma once
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/ServiceMethods.h"
#include "tools/standin/Wallets.h"

#include <map>
#include <mutex>
#include <string>

namespace lumora {

// The rooms' paid seats: the seat list of a room (every seat in order, an empty one with no
// holder) and bids, which take a seat for as many tickets as its holder paid or more, and are
// paid from the bidder's wallet. The fixture's seat list is where the rooms start. A seat won is
// pushed to the room's chat (606) as the service's answer to a successful bid. Thread-safe.
class RushSeatDesk {
public:
    static constexpr int kSeats = 5; // the show room's bar has five; the live room shows the first four
    static constexpr long long kCoinsPerTicket = 100;
    static constexpr const char* kShortOfCoins = "你当前星币不足。";
    static constexpr const char* kOutbid = "出价不足，座位已被他人以更高价抢到";

    RushSeatDesk(ServiceMethods& methods, Wallets& wallets, const AccountsDesk& accounts);

    // A room's seat `seatId` (1-5) as the seat list shows it.
    nlohmann::json seat(const std::string& roomId, int seatId) const;

private:
    struct Holder {
        std::string userId, nickName, userLogo, time;
        long long cost = 0;
    };
    nlohmann::json seatList(const MethodCall& call) const;
    nlohmann::json robSeat(const MethodCall& call);
    nlohmann::json entryOf(const std::string& roomId, int seatId) const; // m_mutex held

    Wallets& m_wallets;
    const AccountsDesk& m_accounts;
    mutable std::mutex m_mutex;
    std::map<std::string, std::map<int, Holder>> m_rooms; // room id -> seat id -> holder
};

} // namespace lumora
