/*
 * Builds seat records from two JSON shapes whose keys differ: a list entry has `userId`, a pushed
 * change `robuserid`.
 */
#include "room/RushSeatInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::optional<RushSeatInfo> RushSeatInfo::fromSeatList(const nlohmann::json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    RushSeatInfo seat;
    seat.roomId = jsonTextOr(entry, "roomId");
    seat.seatId = jsonInt(entry, "seatId");
    seat.userId = jsonTextOr(entry, "userId");
    seat.rushseatTime = jsonTextOr(entry, "time");
    seat.userLogo = jsonTextOr(entry, "userLogo");
    seat.nickName = jsonTextOr(entry, "nickName");
    seat.cost = jsonInt(entry, "cost");
    return seat;
}

RushSeatInfo RushSeatInfo::fromSeatChange(const nlohmann::json& content, int32_t slot)
{
    RushSeatInfo seat;
    // The caller's zero-based slot is stored, not the one-based `seatid` of the message. `roomId`
    // and `rushseatTime` stay empty, since they are filled from list entries alone.
    seat.seatId = slot;
    seat.userId = jsonTextOr(content, "robuserid");
    seat.userLogo = jsonTextOr(content, "userlogo");
    seat.nickName = jsonTextOr(content, "nickname");
    seat.cost = jsonInt(content, "cost");
    return seat;
}
