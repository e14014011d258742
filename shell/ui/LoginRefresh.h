#pragma once

// What screens tell each other about logins and changed data; every call is optional.
class LoginRefresh {
public:
    virtual ~LoginRefresh() = default;
    // A login or registration succeeded.
    virtual void loginReloadData() {}
    // The data a profile page shows changed (photos, message board, profile edit).
    virtual void userCenterRefresh() {}
    // A message or reply was published on the board that opened the composer.
    virtual void messageReloadData() {}
    // The gallery deleted a photo of the album that opened it.
    virtual void photoReloadData() {}
    // An avatar or photo upload finished.
    virtual void uploadPhotoReloadData() {}
    // A user page opened from the follow list closes after the follow state changed.
    virtual void followReloadData() {}
    // The login screen is closing, for any reason.
    virtual void loginBackAction() {}
};
