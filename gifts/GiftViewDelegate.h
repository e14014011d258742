#pragma once

// What the gift panel asks of its room; every method is optional. These are the methods of the
// room's login-overlay delegate, in its order.
class GiftViewDelegate {
public:
    virtual ~GiftViewDelegate() = default;
    // Enter the room again, as the user who just logged in.
    virtual void resetLive() {}
    // The login screen closed.
    virtual void loginBackAction() {}
    virtual void login() {}
};
