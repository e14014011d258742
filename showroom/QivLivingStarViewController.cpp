#include "showroom/QivLivingStarViewController.h"

#include "platform/ui/UIApplication.h"
#include "service/LiveInfo.h"

using namespace lumora;

void QivLivingStarViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(m_starItem.nickName);
}

void QivLivingStarViewController::leftDrawerButtonPress(UIButton*)
{
    exitRoom();
}

void QivLivingStarViewController::exitRoom()
{
    if (m_exited)
        return;
    m_exited = true;
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    LiveInfo::sharedInstance().clear();
    UIApplication::sharedApplication().setStatusBarHidden(false);
    dismissViewControllerAnimated(true);
}
