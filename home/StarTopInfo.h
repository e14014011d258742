#pragma once
#include "home/RankedUserInfo.h"

// One star of the star ranking; `level` is the star level.
struct StarTopInfo : RankedUserInfo {
    std::optional<std::string> starIcon;

    // One element of a reply's `data`; keys it lacks stay nil or 0.
    static StarTopInfo fromJson(const nlohmann::json& element);
};
