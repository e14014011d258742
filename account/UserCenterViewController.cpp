#include "account/UserCenterViewController.h"

#include "platform/ui/DrawerController.h"

void UserCenterViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("我的档案");
    setNavLeftMenuImg();
}

void UserCenterViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    if (auto* drawer = lumora::DrawerController::containing(this))
        drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
}
