#pragma once

// What the video view asks of its owner. Every call is optional: one the owner does not take
// is skipped.
class AVVideoViewDelegate {
public:
    virtual ~AVVideoViewDelegate() = default;
    // The viewer asked for full screen: the owner turns to landscape and calls setFullScreenFrame.
    virtual void setRight() {}
    // The viewer asked to leave full screen: the owner turns back and calls setCloseFullScreenFrame.
    virtual void setUp() {}
    // Whether the owner closes itself when the viewer taps return; without it, return does nothing.
    virtual bool closesOnReturn() const { return false; }
    // Called (animated) once the view has paused and let go of its player.
    virtual void closeOnReturn() {}
};
