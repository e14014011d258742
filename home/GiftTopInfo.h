#pragma once
#include "home/RankingPhotoState.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One gift and the star who received most of it this (or last) week.
struct GiftTopInfo : RankingPhotoState {
    std::optional<std::string> giftId;
    std::optional<std::string> giftName;
    std::optional<std::string> giftImg;
    std::optional<std::string> userId;
    std::optional<std::string> nickName;
    int32_t level = 0; // the star's level
    int32_t num = 0;   // how many of the gift the star received
    int32_t week = 0;
    int32_t rank = 0;
    int32_t weekShow = 0;
    std::optional<std::string> starIcon;
    // The gift's picture as downloaded, not rounded.
    std::shared_ptr<lumora::UIImage> giftPhoto;

    static GiftTopInfo fromJson(const nlohmann::json& element);
};
