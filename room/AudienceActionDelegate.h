#pragma once
#include "room/AudienceInfo.h"

// What a room does with a viewer picked on one of its views (the audience page, a chat page's
// menu). Every method is optional.
class AudienceActionDelegate {
public:
    virtual ~AudienceActionDelegate() = default;
    virtual void lookAudienceInfo(const AudienceInfo& audience) {}
    virtual void sendGiftToAudience(const AudienceInfo& audience) {}
    virtual void banAudienceSpeak(const AudienceInfo& audience) {}
    virtual void kickoutAudience(const AudienceInfo& audience) {}
};
