#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One gift of a room's catalogue, or one row of a star's week gift rank.
struct GiftInfo {
    static constexpr int32_t kLuckyBoxCategory = 12;
    static constexpr int32_t kOneAtATime = 3; // specialType of a gift sent one at a time

    int32_t giftId = 0;
    int32_t sortIndex = 0; // the category's sortIndex in the catalogue; the rank in a rank row
    int32_t price = 0;
    int32_t categoryId = 0;
    bool isWeekStar = false;
    int32_t specialType = 0;
    std::string giftName;
    std::string image;

    // initWithJsonDictionary: a week-rank row, which gives only the picture and the rank.
    static std::shared_ptr<GiftInfo> initWithJsonDictionary(const nlohmann::json& row);
};
