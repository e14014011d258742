/*
 * Copies one list entry into the shared star fields. Every field is assigned on each call, so a
 * reused struct keeps nothing from an earlier entry: a key the new entry lacks resets its field.
 */
#include "service/StarFields.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

void StarFields::readStarFields(const nlohmann::json& item)
{
    using lumora::jsonBool;
    using lumora::jsonInt;
    using lumora::jsonTextOr;
    userId = jsonTextOr(item, "userId");
    roomId = jsonTextOr(item, "roomId");
    imgPath = jsonTextOr(item, "imgPath");
    nickName = jsonTextOr(item, "nickName");
    starLevel = jsonTextOr(item, "starLevel");
    starName = jsonTextOr(item, "starName");
    starIcon = jsonTextOr(item, "starIcon");
    // A count sent as a text still reads as a number.
    viewerNum = jsonInt(item, "viewerNum");
    status = jsonInt(item, "status");
    isArt = jsonBool(item, "isArt");
    isExclusive = jsonBool(item, "isExclusive");
    isTalentPlayer = jsonBool(item, "isTalentPlayer");
    isFollow = jsonBool(item, "isFollow");
    isInterviewRoom = jsonBool(item, "isInterviewRoom");
}
