#pragma once

// A platform account's login as the login screen drives it; the account tells the screen of
// the outcome through its own delegate.
class PlatformLogin {
public:
    virtual ~PlatformLogin() = default;
    // A usable stored authorisation answers at once; otherwise the platform is asked.
    virtual void TestShowLogin() = 0;
    virtual void Logout() = 0;
};
