#pragma once
#include "room/RushSeatRoomDelegate.h"

// The show room as its seat bar sees it; every method is optional.
class StarLiveRushSeatViewDelegate : public RushSeatRoomDelegate {
public:
    // YES: the room keeps only the sound; NO: the video comes back.
    virtual void stopVideo(bool stop) {}
};

// Who opens the recharge hub for the seat bar (the show room, which shows its login overlay
// instead when nobody is logged in). Optional; the flag is not read.
class StarLiveRechargeDelegate {
public:
    virtual ~StarLiveRechargeDelegate() = default;
    virtual void QivGiftViewActionCharge(bool fromGiftPanel) {}
};
