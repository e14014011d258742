#include "account/FollowViewController.h"

void FollowViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("我的关注");
}
