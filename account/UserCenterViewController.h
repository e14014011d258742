#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The current user's own profile; shown as the drawer's centre.
class UserCenterViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
    // Refills the screen from the current user; the screen shows no user fields yet.
    void setUserInfo() {}
};
