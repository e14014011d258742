#pragma once
#include "platform/sdk/WeChatMessages.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/ScreenRegistry.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/LoginRefresh.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LoginViewController;

// The application's delegate: the launch (push payload, launch counter, push service, left
// menu, window, guide or splash, analytics), the push and lifecycle events, URLs handed over by
// other applications, the registry of the main screens and the login screen.
class LumoraAppDelegate : public lumora::UIApplicationDelegate,
                          public AppShell,
                          public lumora::WeChatApiDelegate,
                          public lumora::UIAlertViewDelegate,
                          public std::enable_shared_from_this<LumoraAppDelegate> {
public:
    // The running application's delegate (null when it is another kind or none).
    static std::shared_ptr<LumoraAppDelegate> shared();

    std::shared_ptr<lumora::UIWindow> window;

    bool applicationDidFinishLaunchingWithOptions(lumora::UIApplication* application,
                                                  const nlohmann::json& launchOptions) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(lumora::UIApplication* application,
                                                                    const std::vector<uint8_t>& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(lumora::UIApplication* application,
                                                                    const lumora::Error& error) override;
    void applicationDidReceiveRemoteNotification(lumora::UIApplication* application,
                                                 const nlohmann::json& userInfo) override;
    // Asks to keep running in the background; the task ends when its time runs out (so that
    // the system suspends the client rather than ending it) or when the client returns.
    void applicationDidEnterBackground(lumora::UIApplication* application) override;
    void applicationWillEnterForeground(lumora::UIApplication* application) override;
    void applicationDidBecomeActive(lumora::UIApplication* application) override;
    void applicationWillTerminate(lumora::UIApplication* application) override;
    // Empties the shared URL cache, memory and disk alike.
    void applicationDidReceiveMemoryWarning(lumora::UIApplication* application) override;
    bool applicationHandleOpenURL(lumora::UIApplication* application, const std::string& url) override;
    bool applicationOpenURL(lumora::UIApplication* application, const std::string& url,
                            const std::string& sourceApplication) override;

    // Counts the launches of the bundle's version under `launchCount`.
    void satisfactionStore();
    // Registers with the push service for badges, sounds and alerts, with the client's tags.
    void initJpush(const nlohmann::json& launchOptions);
    // The window shows the launch image while the opening image is asked for, then the drawer.
    void launchScreenImageView();
    // Starts, behind the splash, what the first room needs; kept for a later room when none opens.
    void warmUpFirstRoom();
    void startLMAgent();
    // The root drawer: the left menu beside the home screen in a bar-less navigation controller.
    std::shared_ptr<LMDrawerController> createMMDrawerController();
    // The root drawer when it is the window's root.
    LMDrawerController* rootDrawer() const override;

    // The screen kept under the key, made on first request (see ScreenRegistry).
    std::shared_ptr<lumora::UIViewController> showViewController(const std::string& key) override;
    template <class Screen>
    std::shared_ptr<Screen> showViewController(const std::string& key)
    {
        return std::dynamic_pointer_cast<Screen>(showViewController(key));
    }
    std::shared_ptr<lumora::UIViewController> initViewController(const std::string& key);
    // Reads a kept screen without making one; setting null drops it.
    std::shared_ptr<lumora::UIViewController> valueForKey(const std::string& key) const override;
    void setValue(std::shared_ptr<lumora::UIViewController> screen, const std::string& key) override;
    void setUserCenterViewController(std::shared_ptr<lumora::UIViewController> screen);

    // A new login screen over the window, sliding in from the right, whose delegate is the
    // asking object; a login screen still shown from an earlier call is taken away first.
    void showLoginView(std::weak_ptr<LoginRefresh> delegate);

    // A message opened in WeChat whose extension carries a link of ours opens the link.
    void onReq(const lumora::WeChatBaseReq& req) override;
    // The answer to a share shows "分享成功" or "分享失败" on the window.
    void onResp(const lumora::WeChatBaseResp& resp) override;

    // Asks the application store for the published version. The answer shows the new-version
    // alert when it is newer; otherwise, unless at launch, that the client is current. The
    // block, when given, runs first on the main loop, then a failed request is reported.
    void checkVersionUpdateAppLanuch(bool atLaunch, std::function<void()> completeBlock = {});
    // Whether the marketing version `version` is newer than the bundle's; missing components
    // count as 0.
    bool compareVersion(const std::string& version) const;
    // `update` true shows the new-version alert with the link `path`.
    void checkFinished(const nlohmann::json& result);
    // "立即更新" of the new-version alert opens its link.
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

    // Runs `call` once no splash covers the window: at once, or when the splash has gone.
    void afterSplash(std::function<void()> call);

    // How long the splash waits for the opening image, and how long it then fades.
    static constexpr double kSplashSeconds = 3;
    static constexpr double kSplashFadeSeconds = 1.5;
    // The shared URL cache the launch installs: 4 MB in memory, 32 MB in the Caches folder.
    static constexpr uint64_t kURLCacheMemoryCapacity = 4194304;
    static constexpr uint64_t kURLCacheDiskCapacity = 33554432;
    static constexpr const char* kURLCacheDiskPath = "nsurlcache";

private:
    // Shows the drawer under the splash, then fades the splash away.
    void continueLaunchAfterSplash(const std::shared_ptr<lumora::UIView>& splash);
    void showNewVersionAlert(const std::string& link);

    ScreenRegistry m_screens;
    bool m_splashShowing = false;
    std::vector<std::function<void()>> m_afterSplash;
    lumora::UIBackgroundTaskIdentifier m_backgroundTask = lumora::UIBackgroundTaskInvalid;
};
