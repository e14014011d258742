#pragma once
#include "room/RushSeatRoomDelegate.h"

// The show room as its seat bar sees it; every method is optional.
class StarLiveRushSeatViewDelegate : public RushSeatRoomDelegate {
public:
    // YES: the room keeps only the sound; NO: the video comes back.
    virtual void stopVideo(bool stop) {}
};
