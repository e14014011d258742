#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIViewController.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

class UIWindow;

inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

using UIBackgroundTaskIdentifier = unsigned long;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

enum UIApplicationState { UIApplicationStateActive = 0, UIApplicationStateInactive, UIApplicationStateBackground };
enum UIStatusBarStyle { UIStatusBarStyleDefault = 0, UIStatusBarStyleLightContent = 1 };
enum UIStatusBarAnimation { UIStatusBarAnimationNone = 0, UIStatusBarAnimationFade, UIStatusBarAnimationSlide };

// The running application: its delegate, its state, the status bar, the idle timer, the badge,
// and the URLs it asks the system to open (kept for tests).
// The state moves only when the app (or a test) says so, posting the phone's notifications
// and telling the delegate, in the phone's order.
class UIApplication {
public:
    static UIApplication& sharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UIWindow> keyWindow() const;

    UIApplicationState applicationState() const { return m_state; }
    bool finishLaunching();
    bool finishLaunching(const nlohmann::json& launchOptions);
    void enterBackground();
    void enterForeground();
    void terminate();
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication);

    // Work that asks to go on in the background. Once the application has been in the
    // background for the system's allowance, the handler of every task still running is called
    // on the main loop; a task ended before then never expires. UIBackgroundTaskInvalid when
    // the handler is empty.
    static constexpr double kBackgroundAllowanceSeconds = 600;
    UIBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    // Ending an unknown or already ended task does nothing.
    void endBackgroundTask(UIBackgroundTaskIdentifier identifier);
    size_t runningBackgroundTaskCount() const { return m_backgroundTasks.size(); }

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation = UIStatusBarAnimationNone);
    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false) { m_statusBarStyle = style; }
    // The side the status bar stands on; a screen that turns itself by a transform sets it.
    UIInterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(UIInterfaceOrientation orientation, bool animated = false)
    {
        m_statusBarOrientation = orientation;
    }
    // 20 points along the top of the screen; empty while hidden.
    CGRect statusBarFrame() const;
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityIndicatorVisible = visible; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    long applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(long number) { m_badge = number; }

    // Whether an application of the system takes the URL (the desktop's for its scheme), and
    // handing it over: false when none takes it, which the caller tells the user.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    // Stands in for the desktop (tests): the URLs `opener` accepts open, no other does.
    void setURLOpener(std::function<bool(const std::string&)> opener) { m_opener = std::move(opener); }

    // Back to a fresh application (between tests).
    void reset();

private:
    UIApplication() = default;
    void moveTo(UIApplicationState state, void (UIApplicationDelegate::*call)(UIApplication*), const char* notification);
    void expireBackgroundTasks();

    std::shared_ptr<UIApplicationDelegate> m_delegate;
    UIApplicationState m_state = UIApplicationStateInactive;
    bool m_statusBarHidden = false;
    UIStatusBarStyle m_statusBarStyle = UIStatusBarStyleDefault;
    UIInterfaceOrientation m_statusBarOrientation = UIInterfaceOrientationPortrait;
    bool m_idleTimerDisabled = false;
    bool m_networkActivityIndicatorVisible = false;
    long m_badge = 0;
    std::vector<std::string> m_openedURLs;
    std::function<bool(const std::string&)> m_opener;
    std::map<UIBackgroundTaskIdentifier, std::function<void()>> m_backgroundTasks;
    UIBackgroundTaskIdentifier m_lastBackgroundTask = UIBackgroundTaskInvalid;
};

} // namespace lumora
