#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The home screen: the root of the drawer's centre, holding the star lists.
class LumoraViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
};
