#include "recharge/LMPayByAllViewController.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/UIApplication.h"

using namespace lumora;

void LMPayByAllViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("充值");
    if (!m_isBack)
        setNavLeftMenuImg();
}

void LMPayByAllViewController::leftDrawerButtonPress(UIButton*)
{
    if (m_isBack) {
        if (m_isNeedStatusBarHidden)
            UIApplication::sharedApplication().setStatusBarHidden(true);
        dismissViewControllerAnimated(true);
    } else if (auto* drawer = DrawerController::containing(this)) {
        drawer->toggleDrawerSide(DrawerSide::Left, true);
    }
}
