#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace lumora {
class UIImage;
}

// One viewer of a room, as the audience list, the chat targets and the chat pages name him.
struct AudienceInfo {
    // The room's own entries (everyone, the star) name only these.
    AudienceInfo(std::string userid = {}, std::string nickname = {}, int32_t richlevel = 0)
        : userid(std::move(userid))
        , nickname(std::move(nickname))
        , richlevel(richlevel)
    {
    }

    std::string userid; // compared with other ids by its integer value
    std::string nickname;
    int32_t richlevel = 0;
    std::string userlogo;
    std::string badgeIcon;
    std::string medalList;
    int32_t starlevel = 0;
    int32_t clanId = 0;
    int32_t starCard = 0;
    int32_t shineLevel = 0;
    int32_t medalValue = 0;
    int32_t star = 0;
    int32_t vipLevel = 0;
    int32_t admin = 0; // 1 marks a room admin
    int32_t cloaking = 0; // non-zero for a hidden viewer
    bool isExclusive = false;
    // The photo once fetched, with curved corners; null before.
    std::shared_ptr<lumora::UIImage> starPhoto;

    // A list entry read by its keys; values of another type read as empty or 0.
    static AudienceInfo fromJSON(const nlohmann::json& entry);
    bool isAdmin() const { return admin == 1; }
    bool isSameUser(const std::string& otherUserId) const;
};
