#pragma once

// How screens tell each other about logins and changes. Every call is optional.
class LoginRefresh {
public:
    virtual ~LoginRefresh() = default;
    // The login succeeded (sent after loginBackAction).
    virtual void loginReloadData() {}
    // A profile changed.
    virtual void userCenterRefresh() {}
    // A message board changed.
    virtual void messageReloadData() {}
    // An album changed.
    virtual void photoReloadData() {}
    // A new photo or avatar was uploaded.
    virtual void uploadPhotoReloadData() {}
    // The follows changed.
    virtual void followReloadData() {}
    // The login screen closed.
    virtual void loginBackAction() {}
};
