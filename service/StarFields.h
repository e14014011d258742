#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// What every list shows of a star, read from its entry with the same keys and conversions
// in the home lists and the subscription list. Texts are empty when the entry gave none.
struct StarFields {
    std::string userId;
    std::string roomId;
    std::string imgPath;
    std::string nickName;
    std::string starLevel;
    std::string starName;
    std::string starIcon;
    std::int32_t viewerNum = 0;
    std::int32_t status = 0; // 1: live
    bool isArt = false;
    bool isExclusive = false;
    bool isTalentPlayer = false;
    bool isFollow = false;
    bool isInterviewRoom = false;

    // Values of unexpected types read as empty, 0 or false.
    void readStarFields(const nlohmann::json& item);
};
