#include "account/MoreViewController.h"

#include "platform/ui/DrawerController.h"

void MoreViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("更多设置");
    setNavLeftMenuImg();
}

void MoreViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    if (auto* drawer = lumora::DrawerController::containing(this))
        drawer->toggleDrawerSide(lumora::DrawerSide::Left, true);
}
