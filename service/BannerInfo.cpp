/*
 * Copies one JSON entry into a BannerInfo, key by key, through the shared tolerant readers.
 */
#include "service/BannerInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

BannerInfo BannerInfo::fromJSON(const nlohmann::json& item)
{
    using lumora::jsonBool;
    using lumora::jsonTextOr;
    // Fields are read independently and not checked against each other: isInterviewRoom can be
    // true while interviewRoomId is empty, so users of a banner must test both.
    BannerInfo banner;
    banner.focusId = jsonTextOr(item, "focusId");
    banner.url = jsonTextOr(item, "url");
    banner.image = jsonTextOr(item, "image");
    banner.userId = jsonTextOr(item, "userId");
    banner.roomId = jsonTextOr(item, "roomId");
    banner.interviewRoomId = jsonTextOr(item, "interviewRoomId");
    banner.type = jsonTextOr(item, "type");
    banner.isTop = jsonBool(item, "isTop");
    banner.isInterviewRoom = jsonBool(item, "isInterviewRoom");
    return banner;
}
