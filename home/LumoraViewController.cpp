#include "home/LumoraViewController.h"

#include "platform/ui/DrawerController.h"

void LumoraViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("首页");
    setNavLeftMenuImg();
}

void LumoraViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    if (auto* drawer = lumora::DrawerController::containing(this))
        drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
}
