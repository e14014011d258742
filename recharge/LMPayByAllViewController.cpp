#include "recharge/LMPayByAllViewController.h"

#include "platform/ui/UIApplication.h"

using namespace lumora;

void LMPayByAllViewController::viewDidLoad()
{
    if (m_isBack)
        RootViewController::viewDidLoad();
    else
        DrawerCenterViewController::viewDidLoad();
    setTitleBarText("充值");
}

void LMPayByAllViewController::leftDrawerButtonPress(UIButton*)
{
    if (!m_isBack) {
        toggleLeftDrawer();
        return;
    }
    if (m_isNeedStatusBarHidden)
        UIApplication::sharedApplication().setStatusBarHidden(true);
    dismissViewControllerAnimated(true);
}

void LMPayByAllViewController::dismissTopUpView()
{
    auto hubView = view();
    UIView::animateWithDuration(
        kDismissSeconds,
        [hubView] {
            CGRect frame = hubView->frame();
            frame.origin.y += frame.size.height;
            hubView->setFrame(frame);
        },
        [hubView](bool) { hubView->removeFromSuperview(); });
}
