#include "account/ModifyNicknameViewController.h"

void ModifyNicknameViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改昵称");
}
