#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

// One banner of the home screen (an entry of `focuses`). Texts are empty when the entry gave none.
class BannerInfo {
public:
    // Values of unexpected types read as empty or false.
    static BannerInfo fromJSON(const nlohmann::json& item);

    std::string focusId;
    std::string url;
    std::string image;
    std::string userId;
    std::string roomId;
    std::string interviewRoomId;
    std::string type;
    bool isTop = false;
    bool isInterviewRoom = false;
};
