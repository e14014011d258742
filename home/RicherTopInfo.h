#pragma once
#include "home/RankedUserInfo.h"

// One user of the rich ranking (ranked by what they spent); `level` is the rich level and the
// photo keeps the name `starPhoto` although the row is a user's.
struct RicherTopInfo : RankedUserInfo {
    int32_t cost = 0;
    std::optional<std::string> richIcon;
    std::optional<std::string> costShort;
    double coinSpend = 0;

    static RicherTopInfo fromJson(const nlohmann::json& element);
};
