#include "home/TopViewController.h"

#include "platform/ui/DrawerController.h"

void TopViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("排行榜");
    setNavLeftMenuImg();
}

void TopViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    if (auto* drawer = lumora::DrawerController::containing(this))
        drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
}
