#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

// One fan of a room's fans ranking.
struct FansTopInfo {
    std::optional<std::string> senderId;
    int32_t total = 0; // the coins the fan contributed
    std::optional<std::string> nickName;
    int32_t richLevel = 0;
    std::optional<std::string> userLogo;
    int32_t roomId = 0; // an integer here, unlike the other ranking rows

    // Sets the six fields from one element of a reply's `data`.
    void setupWithJosnDictionary(const nlohmann::json& element);
};
