/*
 * Reads one mission entry field by field into a new GiftRecvInfo, leaving the conversion of values
 * to the service's JSON helpers.
 */
#include "gifts/GiftRecvInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<GiftRecvInfo> GiftRecvInfo::fromJsonDictionary(const nlohmann::json& entry)
{
    // There is no object check here, unlike in GiftMsgInfo's factory, and the result is never
    // null.
    auto info = std::make_shared<GiftRecvInfo>();
    info->giftId = jsonInt(entry, "id");
    info->title = jsonTextOr(entry, "title");
    info->icon = jsonTextOr(entry, "icon");
    info->coinAward = jsonInt(entry, "coinAward");
    info->completeCount = jsonInt(entry, "completeCount");
    info->isAccept = jsonBool(entry, "isAccept");
    info->completeTime = jsonInt(entry, "completeTime");
    info->numCount = jsonInt(entry, "numCount");
    info->isComplete = jsonBool(entry, "isComplete");
    info->isAward = jsonBool(entry, "isAward");
    return info;
}
