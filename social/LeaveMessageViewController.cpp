#include "social/LeaveMessageViewController.h"

void LeaveMessageViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("我的留言");
}
