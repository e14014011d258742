#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// A gift somebody sent in a room, as the room's chat line 601 announced it.
struct GiftMsgInfo {
    int32_t giftID = 0;
    int32_t giftCount = 0;
    std::string giftName;
    int32_t giftType = 0;
    std::string sendName;
    std::string receiverName;

    // The record of a line's `content`; nothing when `content` is not an object.
    static std::shared_ptr<GiftMsgInfo> giftMsgInfoWithJsonDictionary(const nlohmann::json& content);
    void updateWithJsonDictionary(const nlohmann::json& content);
};
