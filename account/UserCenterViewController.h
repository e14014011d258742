#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The current user's own profile; shown as the drawer's centre.
class UserCenterViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
    // Refills the screen from the current user; the screen shows no user fields yet.
    void setUserInfo() {}

    // Opened from the rankings for another user, whose id is ID.
    bool isFromTop = false;
    bool isOther = false;
    std::string ID;
};
