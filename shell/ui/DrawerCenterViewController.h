#pragma once
#include "platform/ui/DrawerController.h"
#include "shell/ui/RootViewController.h"

// A titled screen shown as the root drawer's centre: its title-bar button shows the menu
// images and opens or closes the drawer's menu.
class DrawerCenterViewController : public RootViewController {
public:
    void viewDidLoad() override
    {
        RootViewController::viewDidLoad();
        setNavLeftMenuImg();
    }
    void leftDrawerButtonPress(lumora::UIButton*) override { toggleLeftDrawer(); }

protected:
    void toggleLeftDrawer()
    {
        if (auto* drawer = lumora::DrawerController::containing(this))
            drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
    }
};
