#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

// One entry of the animation resource list: the archive of frames of one gift.
struct GiftTypeInfo {
    static constexpr int32_t kCountTested = 1; // entries of this type play only for large sends

    int32_t giftId = 0;
    std::string giftUrl;
    int32_t giftType = 0;

    // initWithDictionary:
    static GiftTypeInfo initWithDictionary(const nlohmann::json& entry);
};
