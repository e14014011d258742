/*
 * Turns one JSON entry of the viewer list into an AudienceInfo and compares viewers by id.
 * AudienceView builds its rows from these objects and later adds the photo to them.
 */
#include "room/AudienceInfo.h"

#include "platform/foundation/TextNumbers.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

AudienceInfo AudienceInfo::fromJSON(const nlohmann::json& entry)
{
    // starPhoto isn't read from the entry: it stays null, which is how the list knows that the
    // photo behind userlogo has still to be fetched.
    AudienceInfo info;
    info.userid = jsonTextOr(entry, "userid");
    info.nickname = jsonTextOr(entry, "nickname");
    info.userlogo = jsonTextOr(entry, "userlogo");
    info.badgeIcon = jsonTextOr(entry, "badgeIcon");
    info.medalList = jsonTextOr(entry, "medalList");
    info.starlevel = jsonInt(entry, "starlevel");
    info.richlevel = jsonInt(entry, "richlevel");
    info.clanId = jsonInt(entry, "clanId");
    info.starCard = jsonInt(entry, "starCard");
    info.shineLevel = jsonInt(entry, "shineLevel");
    info.medalValue = jsonInt(entry, "medalValue");
    info.star = jsonInt(entry, "star");
    info.vipLevel = jsonInt(entry, "vipLevel");
    info.admin = jsonInt(entry, "admin");
    info.cloaking = jsonInt(entry, "cloaking");
    info.isExclusive = jsonBool(entry, "isExclusive");
    return info;
}

bool AudienceInfo::isSameUser(const std::string& otherUserId) const
{
    // Both ids are turned into integers first, so a difference in spelling alone doesn't make two
    // users of one.
    return integerValue(userid) == integerValue(otherUserId);
}
