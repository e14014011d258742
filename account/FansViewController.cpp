#include "account/FansViewController.h"

void FansViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("我的粉丝");
}
