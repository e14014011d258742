// The home screen as the application's login presenter, and its sign-in button.
#include "home/LumoraViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "service/UserInfo.h"
#include "shell/ui/AccountScreens.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/LiveNotLoginView.h"

using namespace lumora;

namespace {

// Whether the view lies inside a view controller's screen: some view above it is a
// controller's view.
bool insideScreen(const UIView& view)
{
    // The walk starts at the superview, so a controller of the view itself does not count, only
    // one further up.
    for (UIView* above = view.superview(); above; above = above->superview())
        if (above->viewController())
            return true;
    return false;
}

} // namespace

// Opens the login screen for whoever posted the notification. A controller, or a view inside some
// controller's screen, gets it sliding in from the right over the window; a view with no
// controller above it gets it rising from the bottom. An object that is neither a controller nor a
// view is ignored.
void LumoraViewController::lumoraNeedLogin(const Notification& notification)
{
    const NotificationObject& object = notification.object;
    auto controller = object.shared<UIViewController>();
    auto view = object.shared<UIView>();
    auto asker = object.shared<LoginRefresh>();
    // An object that answers only as a LoginRefresh is cast across to the controller or view it
    // also is, since the choice of animation below depends on that.
    if (asker && !controller && !view) {
        controller = std::dynamic_pointer_cast<UIViewController>(asker);
        view = std::dynamic_pointer_cast<UIView>(asker);
    }
    if (!controller && !view)
        return;
    if (!asker)
        asker = controller ? std::dynamic_pointer_cast<LoginRefresh>(controller) : std::dynamic_pointer_cast<LoginRefresh>(view);

    // The screen replaced leaves the window, so that it cannot stay there under the new one.
    if (loginViewController && loginViewController->viewIfLoaded())
        loginViewController->viewIfLoaded()->removeFromSuperview();
    // The window holds only the view, so this member is what keeps the controller alive while the
    // login shows.
    loginViewController = AccountScreens::login(asker);
    if (!loginViewController)
        return;
    auto window = UIWindow::keyWindow();
    if (!window)
        return;
    auto inspected = view ? view : controller->view();
    // With a controller the answer is true whatever the walk finds; insideScreen decides only for
    // a view posted alone.
    const bool overScreen = insideScreen(*inspected) || controller;
    auto login = loginViewController->view();
    if (overScreen) {
        window->addSubview(login);
        CommonAnimation::AppearFromRight(kLoginSlideSeconds, login, "", nullptr, nullptr);
        return;
    }
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    loginViewController->isRemoveFromSuperview = true;
    // On a 320 x 568 screen the view starts at y 568, just below the edge, with height 548, and
    // rises to y 20, so its bottom lands on the screen's and the top 20 points stay free.
    login->setFrame(CGRectMake(0, screen.height, screen.width, screen.height - 20));
    window->addSubview(login);
    UIView::animateWithDuration(kLoginRiseSeconds, [login, screen] {
        login->setFrame(CGRectMake(0, 20, screen.width, screen.height - 20));
    });
}

void LumoraViewController::actionLogin(UIButton*)
{
    // Posted as a UIViewController so that lumoraNeedLogin takes the controller's path; it finds
    // the LoginRefresh side by a cast.
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN,
                                                             std::static_pointer_cast<UIViewController>(self()));
}

void LumoraViewController::showNotLoginView()
{
    auto window = UIWindow::keyWindow();
    if (!window)
        return;
    auto panel = LiveNotLoginView::initWithFrame(UIScreen::mainScreen().bounds());
    // The panel's login button comes back through login(), which runs actionLogin and so posts
    // LUMORANEEDLOGIN.
    panel->setM_delegate(std::static_pointer_cast<LiveNotLoginViewDelegate>(self()));
    window->addSubview(panel);
    CommonAnimation::AppearFromBottom(kNotLoginRiseSeconds, panel, "notLoginShow", nullptr, nullptr);
}

void LumoraViewController::refleshControllerView()
{
    // Only the followed stars (1) and the more list (3) are redone after a login; home (0) and
    // search (2) stay as they are.
    if (curSelIndex == 3) {
        RemovePreView();
        changeSelectedBtnImg(moreBtn.get());
    } else if (curSelIndex == 1) {
        RemovePreView();
        changeSelectedBtnImg(followBtn.get());
    }
}

void LumoraViewController::actionSignInPage(UIButton*)
{
    // Logged out, the button offers a login instead of opening a screen that needs one.
    if (!UserInfo::sharedInstance().isLogin) {
        showNotLoginView();
        return;
    }
    auto screen = curSelIndex == 1 ? AccountScreens::slidInSubscriptions() : AccountScreens::dailySign();
    auto window = UIWindow::keyWindow();
    if (!screen || !window)
        return;
    // Held here because the window takes only the view. The assignment comes after the null
    // checks, so a failed attempt leaves the earlier screen held.
    m_overWindow = screen;
    window->addSubview(screen->view());
    CommonAnimation::AppearFromRight(kLoginSlideSeconds, screen->view(), "", nullptr, nullptr);
}
