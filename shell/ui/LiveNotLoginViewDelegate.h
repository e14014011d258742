#pragma once

// Who hears the login overlay (and, with the same methods, the gift panel's login hooks).
// Every method is optional; the overlay itself only calls login.
class LiveNotLoginViewDelegate {
public:
    virtual ~LiveNotLoginViewDelegate() = default;
    virtual void resetLive() {}
    virtual void loginBackAction() {}
    virtual void login() {}
};
