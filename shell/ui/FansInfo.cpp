/*
 * Turns one JSON object of a list page into a new shared FansInfo, each field read under its own
 * key with the shared JSON readers.
 */
#include "shell/ui/FansInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<FansInfo> FansInfo::fromJson(const nlohmann::json& item)
{
    auto info = std::make_shared<FansInfo>();
    // The key is plain "userId" though the field is fansUserId; "userLogo" and fansUserLogo differ
    // in the same way.
    info->fansUserId = jsonTextOr(item, "userId");
    info->followUserId = jsonTextOr(item, "followUserId");
    info->status = jsonInt(item, "status");
    info->addTime = jsonInt(item, "addTime");
    info->isHasView = jsonBool(item, "isHasView");
    info->nickName = jsonTextOr(item, "nickName");
    info->fansUserLogo = jsonTextOr(item, "userLogo");
    info->fansCount = jsonInt(item, "fansCount");
    info->followCount = jsonInt(item, "followCount");
    info->richLevel = jsonInt(item, "richLevel");
    info->richIcon = jsonTextOr(item, "richIcon");
    info->starIcon = jsonTextOr(item, "starIcon");
    info->starLevel = jsonInt(item, "starLevel");
    info->isLive = jsonBool(item, "isLive");
    info->isEach = jsonBool(item, "isEach");
    return info;
}
