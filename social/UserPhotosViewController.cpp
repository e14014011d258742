#include "social/UserPhotosViewController.h"

void UserPhotosViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("Ta的相册");
}

void UserPhotosViewController::leftDrawerButtonPress(lumora::UIButton*) { dismissViewControllerAnimated(false); }
