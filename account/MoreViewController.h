#pragma once
#include "shell/ui/RootViewController.h"

// The settings screen; shown as the drawer's centre.
class MoreViewController : public RootViewController {
public:
    void viewDidLoad() override;
    // Opens or closes the drawer's menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
