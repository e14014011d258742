#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The rankings of stars, rich users, fans and weekly gifts; shown as the drawer's centre.
class TopViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
};
