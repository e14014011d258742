#pragma once
#include "home/RankingPhotoState.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One user of the rich ranking (ranked by what they spent).
struct RicherTopInfo : RankingPhotoState {
    int32_t rank = 0;
    std::optional<std::string> userId;
    std::optional<std::string> userLogo;
    std::optional<std::string> nickName;
    std::optional<std::string> roomId;
    int32_t level = 0; // the rich level
    int32_t cost = 0;
    std::optional<std::string> richIcon;
    std::optional<std::string> costShort;
    double coinSpend = 0;
    // The user's photo, rounded to 38 x 38 once downloaded.
    std::shared_ptr<lumora::UIImage> starPhoto;

    static RicherTopInfo fromJson(const nlohmann::json& element);
};
