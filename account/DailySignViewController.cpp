#include "account/DailySignViewController.h"

void DailySignViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("每日签到");
}
