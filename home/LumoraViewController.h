#pragma once
#include "shell/ui/RootViewController.h"

// The home screen: the root of the drawer's centre, holding the star lists.
class LumoraViewController : public RootViewController {
public:
    void viewDidLoad() override;
    // Opens or closes the drawer's menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
