#include "account/ModifySexViewController.h"

void ModifySexViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改性别");
}
