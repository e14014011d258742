#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One gift the star received in this show.
struct GiftTrendsInfo {
    std::string giftUrl;
    std::string senderName;
    std::string timeStr; // "HH:mm:ss" in the device's time zone; the date is dropped

    // A record filled from one entry of the reply: `image`, `senderName`, `time` (seconds).
    static std::shared_ptr<GiftTrendsInfo> initWithJsonDictionary(const nlohmann::json& entry);
    void initWithJsonDict(const nlohmann::json& entry);
    static std::string secondsToDate(int64_t seconds);
};
