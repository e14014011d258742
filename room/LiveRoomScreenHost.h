#pragma once
#include "room/LiveNotLoginViewDelegate.h"
#include "room/LiveTabViewDelegate.h"

// The room screen as its views see it: the tabs' and the login overlay's delegate, told when
// the stream has opened.
class LiveRoomScreenHost : public LiveTabViewDelegate, public LiveNotLoginViewDelegate {
public:
    virtual void streamDidOpen() {}
};
