#pragma once
#include "home/RankingPhotoState.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the star and the rich rankings know of each person on them.
struct RankedUserInfo : RankingPhotoState {
    int32_t rank = 0; // the service's place; rows show their position instead
    std::optional<std::string> userId;
    std::optional<std::string> userLogo;
    std::optional<std::string> nickName;
    std::optional<std::string> roomId; // a number from the service arrives as its decimal text
    int32_t level = 0;
    // The photo, rounded to 38 x 38, once downloaded.
    std::shared_ptr<lumora::UIImage> starPhoto;

protected:
    void readUser(const nlohmann::json& element);
};
