// The rows: each makes a main screen the drawer's centre; the rows that need a user ask for a
// login instead.
#include "shell/app/LeftMenuViewController.h"

#include "account/RegisterViewController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/ui/DrawerController.h"
#include "service/UserInfo.h"

using namespace lumora;

// The old row is cleared before the new one is set, so tapping the selected row again leaves it
// selected; the other order would switch it off. A null row just clears the selection.
void LeftMenuViewController::selectRow(UIButton* row)
{
    if (m_selectedBtn)
        m_selectedBtn->setSelected(false);
    m_selectedBtn = row;
    if (m_selectedBtn)
        m_selectedBtn->setSelected(true);
}

void LeftMenuViewController::setCenter(std::shared_ptr<UIViewController> screen)
{
    // Without a drawer around the menu, or with a null screen, the present centre stays.
    if (auto* drawer = DrawerController::containing(this); drawer && screen)
        drawer->setCenterViewController(std::move(screen), true, {});
}

void LeftMenuViewController::showInCenter(const std::string& key)
{
    if (auto app = LumoraAppDelegate::shared())
        setCenter(app->showViewController(key));
}

// The registry lets go of its user centre, so the next request for that key makes a new one. The
// home, ranking and top-up rows do this; the living star and settings rows keep it.
void LeftMenuViewController::dropUserCenter()
{
    if (auto app = LumoraAppDelegate::shared())
        app->setUserCenterViewController(nullptr);
}

void LeftMenuViewController::showLoginScreen()
{
    if (auto app = LumoraAppDelegate::shared())
        app->showLoginView(self());
}

void LeftMenuViewController::actionHome(UIButton* sender)
{
    selectRow(sender);
    // Home gets a new navigation controller on each tap, around the screen the registry keeps; the
    // other rows hand their screen to the drawer directly.
    if (auto app = LumoraAppDelegate::shared())
        setCenter(std::make_shared<LMNavigationController>(app->showViewController("lumoraViewController")));
    dropUserCenter();
}

void LeftMenuViewController::actionLivingStar(UIButton* sender)
{
    selectRow(sender);
    showInCenter("starCenterViewController");
}

void LeftMenuViewController::actionRanking(UIButton* sender)
{
    selectRow(sender);
    showInCenter("topViewController");
    dropUserCenter();
}

void LeftMenuViewController::actionTopUp(UIButton* sender)
{
    // This check comes before selectRow, so without a login the earlier row stays selected, in
    // step with the centre. While the login button is hidden, the tap does nothing.
    if (!UserInfo::sharedInstance().isLogin) {
        if (!loginbtn->isHidden())
            actionLogin(loginbtn.get());
        return;
    }
    selectRow(sender);
    showInCenter("lMPayByAllViewController");
    dropUserCenter();
}

void LeftMenuViewController::actionSetting(UIButton* sender)
{
    selectRow(sender);
    showInCenter("moreViewController");
}

void LeftMenuViewController::actionUserCenter(UIButton* sender)
{
    // Unlike the top-up row, this asks for the login screen whether or not the login button is
    // visible.
    if (!UserInfo::sharedInstance().isLogin) {
        showLoginScreen();
        return;
    }
    selectRow(sender);
    showInCenter("userCenterViewController");
}

void LeftMenuViewController::actionLogin(UIButton* sender)
{
    showLoginScreen();
}

void LeftMenuViewController::actionRegister(UIButton* sender)
{
    // Each tap makes a new screen, kept outside the registry. The drawer presents it, so without a
    // drawer it is released when this method returns.
    auto screen = std::make_shared<RegisterViewController>();
    screen->animated = true;
    screen->setDelegate(self());
    screen->isRemoveFromSuperview = true;
    if (auto* drawer = DrawerController::containing(this))
        drawer->presentViewController(screen, true);
}
