#include "account/MsgSettingViewController.h"

void MsgSettingViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("消息设置");
}
