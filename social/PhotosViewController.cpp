#include "social/PhotosViewController.h"

void PhotosViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(isOther() ? "Ta的相册" : "我的相册");
}

void PhotosViewController::leftDrawerButtonPress(lumora::UIButton*) { dismissViewControllerAnimated(true); }
