#pragma once
#include "room/RushSeatRoomDelegate.h"

#include <memory>

struct AudienceInfo;
namespace lumora {
class UIViewController;
}

// The live room as its seat overlay sees it; every method is optional.
class LiveRushSeatViewDelegate : public RushSeatRoomDelegate {
public:
    // A user's profile page; nothing names the star's own.
    virtual void lookAudienceInfo(const AudienceInfo* audience) {}
    virtual void presentModalViewController(std::shared_ptr<lumora::UIViewController> screen, bool animated) {}
};
