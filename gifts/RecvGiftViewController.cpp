#include "gifts/RecvGiftViewController.h"

void RecvGiftViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("");
}
