#include "account/SubscribeViewController.h"

void SubscribeViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("开播通知");
}
