#pragma once
#include <string>

// A paid broadcast of the site (top bar) or a fly-screen line (across the video).
struct BroadcastMessage {
    std::string nickName;
    std::string userId;
    std::string userLogo;     // fly screens of VIP senders only
    std::string starNickName; // broadcasts only: the room it was sent from
    std::string content;      // may hold emoji codes
    bool isVipUser = false;
};
