#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The settings screen; shown as the drawer's centre.
class MoreViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
};
