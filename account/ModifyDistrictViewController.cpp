#include "account/ModifyDistrictViewController.h"

void ModifyDistrictViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改地区");
}
