#pragma once
#include "shell/ui/DrawerCenterViewController.h"

// The home screen: the root of the drawer's centre, holding the star lists.
class LumoraViewController : public DrawerCenterViewController {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // On the third launch of a version, asks once whether the user is satisfied.
    void showSatisfactionView();
};
