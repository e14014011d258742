#include "account/AboutViewController.h"

void AboutViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("关于");
}
