#pragma once
#include "service/StarInfo.h"

#include <string>

// Whom a gift goes to: the room's star or a member of the audience, by user id and nickname.
struct GiftReceiver {
    std::string userId;
    std::string nickName;

    static GiftReceiver of(const StarInfo& star) { return {star.userId, star.nickName}; }
};
