#include "home/TopViewController.h"

void TopViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("排行榜");
}
