#include "account/MoreViewController.h"

void MoreViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("更多设置");
}
