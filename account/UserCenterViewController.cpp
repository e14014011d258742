#include "account/UserCenterViewController.h"

void UserCenterViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("我的档案");
}
