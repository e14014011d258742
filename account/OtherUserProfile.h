#pragma once
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

class StarInfo;

// Another user's profile as the user-total-info reply gives it; counts are the reply's texts.
struct OtherUserProfile {
    std::string nickName;
    std::string userId;
    std::string userLogo;
    std::string starIcon;
    std::string richIcon;
    std::string fansCount;
    std::string followCount;
    std::string messageCount;
    bool isFollow = false;
    std::string roomId;
    bool isLiving = false;
    std::vector<std::string> photoThumbs; // `urlThumb` of each photo, in the reply's order

    // A room id of 4 characters or fewer means the user has no room.
    bool hasRoom() const;

    // The profile of a reply text; nothing when it is no object or its `data` is none.
    static std::optional<OtherUserProfile> fromReply(const std::string& text);
};

// The star of a user-info reply's `data`, for opening that user's live room.
StarInfo starFromUserInfo(const nlohmann::json& data, bool isFollow);
