#pragma once
#include "home/RankingPhotoState.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One star of the star ranking.
struct StarTopInfo : RankingPhotoState {
    int32_t rank = 0; // the service's place; rows show their position instead
    std::optional<std::string> userId;
    std::optional<std::string> userLogo;
    std::optional<std::string> nickName;
    std::optional<std::string> roomId; // a number from the service arrives as its decimal text
    int32_t level = 0;
    std::optional<std::string> starIcon;
    // Rounded to 38 x 38 once downloaded.
    std::shared_ptr<lumora::UIImage> starPhoto;

    // One element of a reply's `data`; keys it lacks stay nil or 0.
    static StarTopInfo fromJson(const nlohmann::json& element);
};
