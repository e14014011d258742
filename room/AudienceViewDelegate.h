#pragma once
#include "room/AudienceInfo.h"

#include <cstdint>

// What the audience page tells the view that holds it (the room's tab view). Every method is
// optional.
class AudienceViewDelegate {
public:
    virtual ~AudienceViewDelegate() = default;
    virtual void updateAudienceNum(int count) {}
    virtual void lookAudienceFile(const AudienceInfo& audience) {}
    virtual void sendGift(const AudienceInfo& audience) {}
    virtual void sendChatMsg(const AudienceInfo& audience) {}
    virtual void sendKickout(const AudienceInfo& audience) {}
    virtual void sendBanspeak(const AudienceInfo& audience) {}
    virtual void sendWarn(const AudienceInfo& audience) {}
};
