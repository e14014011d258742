/*
 * Turns one JSON element of a ranking reply into a record of the star, rich or gift ranking. The
 * star and rich records fill their common user fields through readUser and then add their own,
 * while the gift record reads each field itself.
 */
#include "home/GiftTopInfo.h"
#include "home/RicherTopInfo.h"
#include "home/StarTopInfo.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

// Keys the element lacks (or that are not objects at all) read as nil and 0.

void RankedUserInfo::readUser(const nlohmann::json& e)
{
    // A key added here reaches both the star and the rich ranking; the gift ranking needs its own
    // line in GiftTopInfo::fromJson.
    rank = jsonInt(e, "rank");
    userId = jsonText(e, "userId");
    userLogo = jsonText(e, "userLogo");
    nickName = jsonText(e, "nickName");
    roomId = jsonText(e, "roomId");
    level = jsonInt(e, "level");
}

StarTopInfo StarTopInfo::fromJson(const nlohmann::json& e)
{
    StarTopInfo info;
    info.readUser(e);
    info.starIcon = jsonText(e, "starIcon");
    return info;
}

RicherTopInfo RicherTopInfo::fromJson(const nlohmann::json& e)
{
    RicherTopInfo info;
    info.readUser(e);
    info.cost = jsonInt(e, "cost");
    info.richIcon = jsonText(e, "richIcon");
    info.costShort = jsonText(e, "costShort");
    // Kept as a double, which can hold sums beyond the 32-bit range of `cost`.
    info.coinSpend = jsonDouble(e, "coinSpend");
    return info;
}

GiftTopInfo GiftTopInfo::fromJson(const nlohmann::json& e)
{
    GiftTopInfo info;
    info.giftId = jsonText(e, "giftId");
    info.giftName = jsonText(e, "giftName");
    info.giftImg = jsonText(e, "giftImg");
    info.userId = jsonText(e, "userId");
    info.nickName = jsonText(e, "nickName");
    info.level = jsonInt(e, "level");
    info.num = jsonInt(e, "num");
    info.week = jsonInt(e, "week");
    info.rank = jsonInt(e, "rank");
    info.weekShow = jsonInt(e, "weekShow");
    info.starIcon = jsonText(e, "starIcon");
    return info;
}
