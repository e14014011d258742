#include "shell/app/LeftMenuViewController.h"

#include "shell/app/LumoraAppDelegate.h"
#include "shell/ui/RootViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/BalanceLooks.h"
#include "service/UserInfo.h"

#include <algorithm>

using namespace lumora;

std::shared_ptr<LeftMenuViewController> LeftMenuViewController::self()
{
    return std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
}

void LeftMenuViewController::loadView()
{
    UIViewController::loadView();
    buildInterface();
}

void LeftMenuViewController::viewDidLoad()
{
    imgView->layer().setCornerRadius(6);
    selectRow(homebtn.get());
    headimgview->setImage(UIImage::imageNamed(kDefaultPhoto));

    // The programme centre joins the rows below home: each row below moves down one place.
    livingstarbtn->setFrame(rankingbtn->frame());
    rankingbtn->setFrame(topupbtn->frame());
    topupbtn->setFrame(settingbtn->frame());
    settingbtn->setFrame(CGRectMake(10, 389, 160, 47));

    circleview->setThicknessRatio(1.0 / 12);
    circleview->setGradientColors(UIColor::colorWithRed(0.342, 1.0, 0.992, 1.0), UIColor::colorWithRed(0, 0.518, 1.0, 1.0));
    // A balance that changes while the menu is built (a spend, a recharge) shows at once.
    NotificationCenter::defaultCenter().addObserver<LeftMenuViewController>(
        self(), [](LeftMenuViewController& menu, const Notification&) { menu.loginReloadData(); },
        LUMORA_USERINFO_CHANGE);
}

void LeftMenuViewController::viewWillAppear(bool animated)
{
    loginReloadData();
    BalanceLooks::menuOpened();
}

void LeftMenuViewController::loginReloadData()
{
    view();
    const UserInfo& user = UserInfo::sharedInstance();
    const bool loggedIn = user.isLogin;
    loginbtn->setHidden(loggedIn);
    registerbtn->setHidden(loggedIn);
    username->setHidden(!loggedIn);
    starlabel->setHidden(!loggedIn);
    starttip->setHidden(!loggedIn);
    if (loggedIn) {
        username->setText(user.nickName);
        starlabel->setText(stringWithFormat("%.2f", user.coin));
        circleview->setProgress(std::max(user.richProgress(), kLeastShownProgress));
        RootViewController::setImgWith(*headimgview, user.userPhoto);
        return;
    }
    // A hub made for the last user must not serve the next one.
    if (auto app = LumoraAppDelegate::shared())
        app->setValue(nullptr, "lMPayByAllViewController");
    // The tip keeps its text for the next login; only the user's own values go.
    username->setText("");
    starlabel->setText("");
    circleview->setProgress(0);
    UIImageViewWebCache::cancelCurrentImageLoad(*headimgview); // a late photo of the last user
    headimgview->setImage(UIImage::imageNamed(kDefaultPhoto));
}
