#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

// One row of a fans or follows list, as a list page gives it.
struct FansInfo {
    std::string fansUserId;
    std::string followUserId;
    int32_t status = 0;
    int32_t addTime = 0;
    bool isHasView = false;
    std::string nickName;
    std::string fansUserLogo;
    int32_t fansCount = 0;
    int32_t followCount = 0;
    int32_t richLevel = 0;
    std::string richIcon;
    std::string starIcon;
    int32_t starLevel = 0;
    bool isLive = false;
    bool isEach = false;

    // Values of unexpected types read as empty or 0.
    static std::shared_ptr<FansInfo> fromJson(const nlohmann::json& item);
};
