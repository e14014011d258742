#pragma once
#include "shell/ui/RootViewController.h"

// The current user's own profile; shown as the drawer's centre.
class UserCenterViewController : public RootViewController {
public:
    void viewDidLoad() override;
    // Refills the screen from the current user; the screen shows no user fields yet.
    void setUserInfo() {}
    // Opens or closes the drawer's menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
