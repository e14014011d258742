#pragma once
#include "shell/ui/RootViewController.h"

// The rankings of stars, rich users, fans and weekly gifts; shown as the drawer's centre.
class TopViewController : public RootViewController {
public:
    void viewDidLoad() override;
    // Opens or closes the drawer's menu.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
};
