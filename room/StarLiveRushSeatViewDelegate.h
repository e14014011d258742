#pragma once

// What the show room's seat bar asks of the room: the picture off or on, leaving, entering again
// after a login it started, the login screen closed without a login. Every method is optional.
class StarLiveRushSeatViewDelegate {
public:
    virtual ~StarLiveRushSeatViewDelegate() = default;
    virtual void stopVideo(bool pause) {}
    virtual void exitRoom() {}
    virtual void resetLive() {}
    virtual void loginBackAction() {}
};

// Who the seat bar's low-balance alert sends to recharge.
class StarLiveRushSeatRechargeDelegate {
public:
    virtual ~StarLiveRushSeatRechargeDelegate() = default;
    virtual void rushSeatActionCharge() = 0;
};
