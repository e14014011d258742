// The registry of the main screens, the root drawer and the login screen.
#include "shell/app/LumoraAppDelegate.h"

#include "account/LoginViewController.h"
#include "shell/app/DrawerVisualStateManager.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/ui/CommonAnimation.h"

using namespace lumora;

// Both screens come through the registry, so a later lookup by either key finds the very instance
// the drawer holds, until that key is dropped or set again. The drawer is only built here:
// rootDrawer() finds it once the caller has made it the window's root.
std::shared_ptr<LMDrawerController> LumoraAppDelegate::createMMDrawerController()
{
    auto menu = showViewController("leftMenuViewController");
    auto home = showViewController("lumoraViewController");
    auto navigation = std::make_shared<LMNavigationController>(home);
    navigation->setNavigationBarHidden(true);
    auto drawer = std::make_shared<LMDrawerController>(navigation, menu, nullptr);
    drawer->setMaximumLeftDrawerWidth(180);
    drawer->setOpenDrawerGestureModeMask(LMNavigationController::kRootOpenGestures);
    drawer->setCloseDrawerGestureModeMask(LMNavigationController::kRootOpenGestures
                                          | DrawerCloseGestureModeTapNavigationBar | DrawerCloseGestureModeTapCenterView
                                          | DrawerCloseGestureModePanningDrawerView);
    // The manager is asked each time the block runs, not once here, so a block changed later takes
    // effect without rebuilding the drawer; a side with no block gets no effect.
    drawer->setDrawerVisualStateBlock([](DrawerController& d, DrawerSide side, double fraction) {
        if (auto block = DrawerVisualStateManager::sharedManager().drawerVisualStateBlockForDrawerSide(side))
            block(d, side, fraction);
    });
    return drawer;
}

// Null without a window, and also while the window's root is of another class. The pointer owns
// nothing.
LMDrawerController* LumoraAppDelegate::rootDrawer() const
{
    return window ? dynamic_cast<LMDrawerController*>(window->rootViewController().get()) : nullptr;
}

std::shared_ptr<UIViewController> LumoraAppDelegate::showViewController(const std::string& key)
{
    return m_screens.show(key);
}

// Replaces whatever was kept under the key, where showViewController would return it.
std::shared_ptr<UIViewController> LumoraAppDelegate::initViewController(const std::string& key)
{
    return m_screens.create(key);
}

std::shared_ptr<UIViewController> LumoraAppDelegate::valueForKey(const std::string& key) const
{
    return m_screens.value(key);
}

void LumoraAppDelegate::setValue(std::shared_ptr<UIViewController> screen, const std::string& key)
{
    m_screens.setValue(key, std::move(screen));
}

void LumoraAppDelegate::setUserCenterViewController(std::shared_ptr<UIViewController> screen)
{
    setValue(std::move(screen), "userCenterViewController");
}

void LumoraAppDelegate::showLoginView(std::weak_ptr<LoginRefresh> delegate)
{
    // A login screen still on the window would stay there, unreachable, under the new one.
    if (auto previous = valueForKey("loginViewController"))
        if (auto v = previous->viewIfLoaded())
            v->removeFromSuperview();
    auto login = std::make_shared<LoginViewController>();
    // Kept before the window is tested: the registry goes on owning the screen after this local
    // pointer is gone, and the next call finds it there to take its view away.
    setValue(login, "loginViewController");
    login->setDelegate(std::move(delegate));
    // Without a window the login screen stays registered, its delegate set, but is not shown.
    if (!window)
        return;
    auto v = login->view();
    window->addSubview(v);
    CommonAnimation::AppearFromRight(0.35, v, "", shared_from_this(), nullptr);
}
