#pragma once

// What a screen that asked for a login hears from the login screen. Both calls are optional.
class LoginRefresh {
public:
    virtual ~LoginRefresh() = default;
    // The login succeeded (sent after loginBackAction).
    virtual void loginReloadData() {}
    // The login screen closed.
    virtual void loginBackAction() {}
};
