#include "account/RegisterViewController.h"

void RegisterViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("注册");
}

void RegisterViewController::leftDrawerButtonPress(lumora::UIButton* sender)
{
    if (isRemoveFromSuperview)
        dismissViewControllerAnimated(animated);
    else
        RootViewController::leftDrawerButtonPress(sender);
}
