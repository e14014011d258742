#pragma once
#include "gifts/GiftRechargeDelegate.h"
#include "room/LiveBottomViewDelegate.h"
#include "room/LiveRushSeatViewDelegate.h"
#include "room/LiveTabViewDelegate.h"
#include "service/StarInfo.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"

// The room screen as its views see it: the delegate of the tabs, the bottom bar, the login
// overlay and the seat overlay, asked for the recharge hub, told when the stream has opened.
class LiveRoomScreenHost : public LiveTabViewDelegate,
                           public LiveBottomViewDelegate,
                           public LiveNotLoginViewDelegate,
                           public LiveRushSeatViewDelegate,
                           public GiftRechargeDelegate {
public:
    virtual void streamDidOpen() {}
    // The star whose room is shown.
    virtual StarInfo roomStar() const { return {}; }
};
