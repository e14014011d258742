#include "shell/app/LumoraAppDelegate.h"

#include "account/LoginViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "shell/app/DrawerVisualStateManager.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LaunchKeys.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

void storeLatestMessage(const nlohmann::json& payload)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(payload, LaunchKeys::IOSLatestMessage);
    defaults.synchronize();
}

} // namespace

std::shared_ptr<LumoraAppDelegate> LumoraAppDelegate::shared()
{
    return std::dynamic_pointer_cast<LumoraAppDelegate>(UIApplication::sharedApplication().delegate());
}

bool LumoraAppDelegate::applicationDidFinishLaunchingWithOptions(UIApplication* application,
                                                                 const nlohmann::json& launchOptions)
{
    if (launchOptions.is_object() && launchOptions.contains(kLaunchOptionsRemoteNotificationKey))
        storeLatestMessage(launchOptions[kLaunchOptionsRemoteNotificationKey]);
    satisfactionStore();
    std::weak_ptr<LumoraAppDelegate> weakSelf = weak_from_this();
    HomeScreen::setViewProvider([weakSelf]() -> std::shared_ptr<UIView> {
        auto self = weakSelf.lock();
        auto home = self ? self->valueForKey("lumoraViewController") : nullptr;
        return home ? home->view() : nullptr;
    });

    window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    launchScreenImageView();
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    return true;
}

void LumoraAppDelegate::satisfactionStore()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    const std::string version = Bundle::shortVersionString();
    if (defaults.stringForKey(LaunchKeys::currentVersion) == version) {
        defaults.setInteger(defaults.integerForKey(LaunchKeys::launchCount) + 1, LaunchKeys::launchCount);
    } else {
        defaults.setObject(version, LaunchKeys::currentVersion);
        defaults.setInteger(1, LaunchKeys::launchCount);
    }
}

void LumoraAppDelegate::launchScreenImageView()
{
}

void LumoraAppDelegate::startLMAgent()
{
}

void LumoraAppDelegate::continueLaunchAfterSplash(const std::shared_ptr<UIView>& splash)
{
}

void LumoraAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication*,
                                                                                    const std::vector<uint8_t>&)
{
}

void LumoraAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication*, const Error& error)
{
    Log::write("Failed to register for push: " + error.description());
}

void LumoraAppDelegate::applicationDidReceiveRemoteNotification(UIApplication*, const nlohmann::json& userInfo)
{
    storeLatestMessage(userInfo);
    NotificationCenter::defaultCenter().postNotificationName(LaunchKeys::ReceiveIOSPushMessage, nullptr);
}

void LumoraAppDelegate::applicationWillEnterForeground(UIApplication* application)
{
    application->setApplicationIconBadgeNumber(0);
}

void LumoraAppDelegate::applicationDidBecomeActive(UIApplication*)
{
}

void LumoraAppDelegate::applicationWillTerminate(UIApplication*)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(LaunchKeys::IOSLatestMessage);
    defaults.synchronize();
}

void LumoraAppDelegate::applicationDidReceiveMemoryWarning(UIApplication*)
{
}

bool LumoraAppDelegate::applicationHandleOpenURL(UIApplication*, const std::string&)
{
    return false;
}

bool LumoraAppDelegate::applicationOpenURL(UIApplication*, const std::string&, const std::string&)
{
    return false;
}

void LumoraAppDelegate::onResp(int errCode)
{
    if (window)
        LMProgressHUD::showMessage(errCode == 0 ? "分享成功" : "分享失败", *window, {});
}

void LumoraAppDelegate::onReq(const std::string&)
{
}

// Screens and the drawer.

std::shared_ptr<LMDrawerController> LumoraAppDelegate::createMMDrawerController()
{
    auto home = showViewController("lumoraViewController");
    auto navigation = std::make_shared<LMNavigationController>(home);
    navigation->setNavigationBarHidden(true);
    auto drawer = std::make_shared<LMDrawerController>(navigation, nullptr, nullptr);
    drawer->setMaximumLeftDrawerWidth(180);
    drawer->setOpenDrawerGestureModeMask(LMNavigationController::kRootOpenGestures);
    drawer->setCloseDrawerGestureModeMask(LMNavigationController::kRootOpenGestures
                                          | DrawerCloseGestureModeTapNavigationBar | DrawerCloseGestureModeTapCenterView
                                          | DrawerCloseGestureModePanningDrawerView);
    drawer->setDrawerVisualStateBlock([](DrawerController& d, DrawerSide side, double fraction) {
        if (auto block = DrawerVisualStateManager::sharedManager().drawerVisualStateBlockForDrawerSide(side))
            block(d, side, fraction);
    });
    return drawer;
}

LMDrawerController* LumoraAppDelegate::rootDrawer() const
{
    return window ? dynamic_cast<LMDrawerController*>(window->rootViewController().get()) : nullptr;
}

std::shared_ptr<UIViewController> LumoraAppDelegate::showViewController(const std::string& key)
{
    return m_screens.show(key);
}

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
    setValue(login, "loginViewController");
    login->setDelegate(std::move(delegate));
    if (!window)
        return;
    auto v = login->view();
    window->addSubview(v);
    CommonAnimation::AppearFromRight(0.35, v, "", shared_from_this(), nullptr);
}
