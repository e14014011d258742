#include "account/UserInfoViewController.h"

void UserInfoViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("Ta的档案");
}

void UserInfoViewController::leftDrawerButtonPress(lumora::UIButton*)
{
    dismissViewControllerAnimated(false);
}
