#pragma once
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/FixtureReplies.h"
#include "tools/standin/RoomDirectory.h"
#include "tools/standin/ServiceMethods.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lumora {

// A line for every connection of a room, or only for one user's when `userId` is set.
struct RoomEvent {
    std::string roomId;
    nlohmann::json line;
    std::string userId;
};

// What a room hears of the service calls made in it: a gift sent gives 601 (the free star, gift
// 100000000, gives 401), an item used from the storage 601, a seat bought 606, a kick 801, a
// paid broadcast 100, a fly screen 603, a free vote 613, and a private line reaches its receiver
// as a received private chat line (501). Thread-safe.
class RoomEvents {
public:
    RoomEvents(const ServiceMethods& methods, const RoomDirectory& rooms, const AccountsDesk& accounts)
        : m_methods(methods)
        , m_rooms(rooms)
        , m_accounts(accounts)
    {
    }

    // The event of a successful call, or nothing for a call that has none; `marks` fill the
    // fixtures' texts it copies (the sender's picture).
    std::optional<RoomEvent> eventOf(const AnsweredCall& call, const FixtureMarks& marks);

private:
    nlohmann::json userOf(const std::string& userId) const;

    const ServiceMethods& m_methods;
    const RoomDirectory& m_rooms;
    const AccountsDesk& m_accounts;
    std::mutex m_mutex;
    std::map<std::string, long long> m_votes; // star user id -> his total votes
};

} // namespace lumora
