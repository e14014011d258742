#pragma once
#include <cstdint>
#include <string>

// A line of the broadcast bar or a fly screen: who said what in which star's room.
struct BroadcastMessage {
    std::string nickName;
    std::string starNickName;
    std::string userId;
    std::string userLogo;
    std::string content;
    bool isVipUser = false;
};

// A gift given somewhere on the service, announced to every room's broadcast bar.
struct GlobalGiftMessage {
    std::string senderName;
    std::string receiverName;
    std::string giftName;
    std::string giftImageURL;
    int32_t num = 0;
};
