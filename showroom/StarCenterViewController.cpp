#include "showroom/StarCenterViewController.h"

#include "platform/ui/DrawerController.h"

void StarCenterViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("琪薇坊");
    setNavLeftMenuImg();
}

void StarCenterViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    if (auto* drawer = lumora::DrawerController::containing(this))
        drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
}
