#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The programme centre; shown as the drawer's centre.
class StarCenterViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
};
