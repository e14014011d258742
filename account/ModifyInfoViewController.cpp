#include "account/ModifyInfoViewController.h"

void ModifyInfoViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改资料");
}
