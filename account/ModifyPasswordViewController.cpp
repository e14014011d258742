#include "account/ModifyPasswordViewController.h"

void ModifyPasswordViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改密码");
}
