/*
 * Turns service replies about a user into plain values for the profile page. fromReply starts from
 * the raw text and checks its structure before reading fields, while starFromUserInfo expects a
 * `data` object that the caller has already checked.
 */
#include "account/OtherUserProfile.h"

#include "platform/foundation/Utf16.h"
#include "service/JsonRead.h"
#include "service/StarInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

// The length is counted in UTF-16 units, not bytes: "1234" means no room, "12345" means a room.
bool OtherUserProfile::hasRoom() const { return utf16Length(roomId) > 4; }

std::optional<OtherUserProfile> OtherUserProfile::fromReply(const std::string& text)
{
    auto reply = jsonParse(text);
    // `data` points into `reply`, so `reply` has to stay alive until the last field is read.
    const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
    if (!data || !data->is_object())
        return std::nullopt;
    OtherUserProfile p;
    p.nickName = jsonTextOr(*data, "nickName");
    p.userId = jsonTextOr(*data, "userId");
    p.userLogo = jsonTextOr(*data, "userLogo");
    p.starIcon = jsonTextOr(*data, "starIcon");
    p.richIcon = jsonTextOr(*data, "richIcon");
    p.fansCount = jsonTextOr(*data, "fansCount");
    p.followCount = jsonTextOr(*data, "followCount");
    p.messageCount = jsonTextOr(*data, "messageCount");
    p.isFollow = jsonInt(*data, "isFollow") == 1;
    p.roomId = jsonTextOr(*data, "roomId");
    p.isLiving = jsonInt(*data, "isLiving") == 1;
    const nlohmann::json* photos = jsonObject(*data, "photoList");
    // Without a photo list the profile is still returned, just with no thumbnails.
    if (photos && photos->is_object())
        for (const nlohmann::json* photo : jsonObjects(*photos, "list"))
            p.photoThumbs.push_back(jsonTextOr(*photo, "urlThumb"));
    return p;
}

// The follow state comes from the caller and is not read from the reply. The three kind flags are
// set for every user, whatever the data says.
StarInfo starFromUserInfo(const nlohmann::json& data, bool isFollow)
{
    StarInfo star;
    star.userId = jsonTextOr(data, "userId");
    star.roomId = jsonTextOr(data, "roomId");
    star.imgPath = jsonTextOr(data, "userLogo");
    star.status = jsonInt(data, "status");
    star.nickName = jsonTextOr(data, "nickName");
    star.starLevel = jsonTextOr(data, "starLevel");
    star.starName = jsonTextOr(data, "userName");
    star.starIcon = jsonTextOr(data, "starCurIcon");
    star.isArt = star.isExclusive = star.isTalentPlayer = true;
    star.isFollow = isFollow;
    return star;
}
