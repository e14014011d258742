#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One new-user mission and its state. Numbers and numeric texts both read.
struct GiftRecvInfo {
    int32_t giftId = 0; // the mission's kind: its picture and the screen a tap opens
    std::string title;
    std::string icon;
    int32_t coinAward = 0;
    int32_t completeCount = 0;
    bool isAccept = false; // the award is ready to be received
    int32_t completeTime = 0;
    int32_t numCount = 0;
    bool isComplete = false; // done, and its award received
    bool isAward = false;

    static std::shared_ptr<GiftRecvInfo> fromJsonDictionary(const nlohmann::json& entry);
};
