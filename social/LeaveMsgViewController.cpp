#include "social/LeaveMsgViewController.h"

void LeaveMsgViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("留言板");
}

void LeaveMsgViewController::leftDrawerButtonPress(lumora::UIButton*) { dismissViewControllerAnimated(false); }
