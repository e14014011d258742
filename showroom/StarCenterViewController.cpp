#include "showroom/StarCenterViewController.h"

void StarCenterViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("琪薇坊");
}
