/*
 * Drives the application's life cycle and keeps its background tasks, status bar and opened URLs.
 * Life-cycle calls go through moveTo, which sets the state, calls the delegate and then posts the
 * notification. Entering the background also schedules the expiry of background tasks, and
 * returning to the foreground cancels it. All of this lives in one shared instance, which reset
 * puts back to its defaults.
 */
#include "platform/ui/UIApplication.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <nlohmann/json.hpp>

namespace lumora {

namespace {
constexpr const char* kExpireBackgroundTasks = "expireBackgroundTasks";
}

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication application;
    return application;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

// One step of the application's life: the new state, the delegate's call, the notification.
void UIApplication::moveTo(UIApplicationState state, void (UIApplicationDelegate::*call)(UIApplication*),
                           const char* notification)
{
    // The state changes first, so the delegate and the observers already read the new one.
    m_state = state;
    // The local copy keeps the delegate alive through the call, even if it replaces itself with
    // setDelegate.
    if (auto d = m_delegate)
        ((*d).*call)(this);
    NotificationCenter::defaultCenter().postNotificationName(notification, this);
}

bool UIApplication::finishLaunching()
{
    return finishLaunching(nlohmann::json::object());
}

bool UIApplication::finishLaunching(const nlohmann::json& launchOptions)
{
    // The delegate's launch method runs before the state turns active. Without a delegate the
    // launch counts as successful, and a false answer is returned but doesn't stop the activation.
    bool launched = !m_delegate || m_delegate->applicationDidFinishLaunchingWithOptions(this, launchOptions);
    moveTo(UIApplicationStateActive, &UIApplicationDelegate::applicationDidBecomeActive,
           UIApplicationDidBecomeActiveNotification);
    return launched;
}

void UIApplication::enterBackground()
{
    if (m_state == UIApplicationStateBackground)
        return;
    // An active application passes through inactive first; one already inactive goes straight to
    // the background without a second resign call.
    if (m_state == UIApplicationStateActive)
        moveTo(UIApplicationStateInactive, &UIApplicationDelegate::applicationWillResignActive,
               UIApplicationWillResignActiveNotification);
    moveTo(UIApplicationStateBackground, &UIApplicationDelegate::applicationDidEnterBackground,
           UIApplicationDidEnterBackgroundNotification);
    // The owner and name given here are what enterForeground uses to cancel the timer.
    RunLoop::main().performAfter(seconds(kBackgroundAllowanceSeconds), this, kExpireBackgroundTasks,
                                 [this] { expireBackgroundTasks(); });
}

void UIApplication::enterForeground()
{
    if (m_state != UIApplicationStateBackground)
        return;
    // Cancelled before the state moves, so a return within the allowance expires no task.
    RunLoop::main().cancelPerforms(this, kExpireBackgroundTasks);
    moveTo(UIApplicationStateInactive, &UIApplicationDelegate::applicationWillEnterForeground,
           UIApplicationWillEnterForegroundNotification);
    moveTo(UIApplicationStateActive, &UIApplicationDelegate::applicationDidBecomeActive,
           UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate()
{
    // Passing the current state leaves it unchanged: termination is only announced.
    moveTo(m_state, &UIApplicationDelegate::applicationWillTerminate, UIApplicationWillTerminateNotification);
}

bool UIApplication::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    auto d = m_delegate;
    return d && d->applicationOpenURL(this, url, sourceApplication);
}

UIBackgroundTaskIdentifier UIApplication::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler)
{
    if (!handler)
        return UIBackgroundTaskInvalid;
    // Incrementing before use makes the first identifier 1, so 0 stays free to mean invalid.
    m_backgroundTasks[++m_lastBackgroundTask] = std::move(handler);
    return m_lastBackgroundTask;
}

void UIApplication::endBackgroundTask(UIBackgroundTaskIdentifier identifier)
{
    m_backgroundTasks.erase(identifier);
}

// A handler may end its own task or others, so each is looked up again before it runs.
void UIApplication::expireBackgroundTasks()
{
    // Identifiers are copied first because a handler that ends a task erases from the map, which
    // could invalidate an iterator walking it.
    std::vector<UIBackgroundTaskIdentifier> running;
    for (const auto& [identifier, handler] : m_backgroundTasks)
        running.push_back(identifier);
    for (auto identifier : running) {
        auto it = m_backgroundTasks.find(identifier);
        if (it == m_backgroundTasks.end())
            continue;
        // Run from a copy, since a handler ending its own task destroys the stored function.
        // Expiry itself removes nothing: a task counts as running until endBackgroundTask.
        auto handler = it->second;
        handler();
    }
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation)
{
    m_statusBarHidden = hidden;
}

CGRect UIApplication::statusBarFrame() const
{
    return m_statusBarHidden ? CGRectZero : CGRectMake(0, 0, UIScreen::mainScreen().bounds().width(), 20);
}

bool UIApplication::canOpenURL(const std::string& url) const
{
    if (url.empty())
        return false;
    return m_opener ? m_opener(url) : DesktopLinks::canOpen(url);
}

bool UIApplication::openURL(const std::string& url)
{
    // With an opener set, its answer alone decides and the desktop is never asked; otherwise the
    // desktop must both accept the URL and open it. Only successes are recorded.
    if (!canOpenURL(url) || (!m_opener && !DesktopLinks::open(url))) {
        Log::write("no application opens " + url);
        return false;
    }
    m_openedURLs.push_back(url);
    return true;
}

void UIApplication::reset()
{
    // The instance keeps its address through the reset, so an expiry still pending would otherwise
    // fire on the fresh state.
    RunLoop::main().cancelPerforms(this);
    *this = UIApplication();
}

} // namespace lumora
