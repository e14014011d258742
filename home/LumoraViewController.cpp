#include "home/LumoraViewController.h"

void LumoraViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("首页");
}
