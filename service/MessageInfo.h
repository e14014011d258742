#pragma once
#include <string>

// One message of a message board.
class MessageInfo {
public:
    std::string messageId;
    std::string addTime;
    std::string userId;
    std::string fromUserId;
    std::string content;
    std::string nickName;
    std::string userLogo;
};
