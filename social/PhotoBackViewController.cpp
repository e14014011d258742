/*
 * Titles the report form and dismisses it, animated, on the left button.
 */
#include "social/PhotoBackViewController.h"

void PhotoBackViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("举报");
}

void PhotoBackViewController::leftDrawerButtonPress(lumora::UIButton*) { dismissViewControllerAnimated(true); }
