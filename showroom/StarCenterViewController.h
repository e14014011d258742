#pragma once
#include "shell/ui/RootViewController.h"

// The programme centre; shown as the drawer's centre.
class StarCenterViewController : public RootViewController {
public:
    void viewDidLoad() override;
    // Opens or closes the drawer's menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
