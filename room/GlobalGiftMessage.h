#pragma once
#include <cstdint>
#include <string>

// A big gift given anywhere on the site, announced in the room's top bar.
struct GlobalGiftMessage {
    std::string senderName;
    std::string receiverName;
    std::int32_t num = 0;
    std::string giftName;
    std::string giftImageURL; // path on the image server
};
