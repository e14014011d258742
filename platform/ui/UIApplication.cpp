#include "platform/ui/UIApplication.h"

#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace lumora {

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
    m_state = state;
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
    bool launched = !m_delegate || m_delegate->applicationDidFinishLaunchingWithOptions(this, launchOptions);
    moveTo(UIApplicationStateActive, &UIApplicationDelegate::applicationDidBecomeActive,
           UIApplicationDidBecomeActiveNotification);
    return launched;
}

void UIApplication::enterBackground()
{
    if (m_state == UIApplicationStateBackground)
        return;
    if (m_state == UIApplicationStateActive)
        moveTo(UIApplicationStateInactive, &UIApplicationDelegate::applicationWillResignActive,
               UIApplicationWillResignActiveNotification);
    moveTo(UIApplicationStateBackground, &UIApplicationDelegate::applicationDidEnterBackground,
           UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground()
{
    if (m_state != UIApplicationStateBackground)
        return;
    moveTo(UIApplicationStateInactive, &UIApplicationDelegate::applicationWillEnterForeground,
           UIApplicationWillEnterForegroundNotification);
    moveTo(UIApplicationStateActive, &UIApplicationDelegate::applicationDidBecomeActive,
           UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate()
{
    moveTo(m_state, &UIApplicationDelegate::applicationWillTerminate, UIApplicationWillTerminateNotification);
}

bool UIApplication::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    auto d = m_delegate;
    return d && d->applicationOpenURL(this, url, sourceApplication);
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
    return !url.empty() && (!m_opener || m_opener(url));
}

bool UIApplication::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_openedURLs.push_back(url);
    return true;
}

void UIApplication::reset()
{
    *this = UIApplication();
}

} // namespace lumora
