#include "platform/ui/UIApplication.h"

#include "platform/foundation/NotificationCenter.h"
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

void UIApplication::post(const char* name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

bool UIApplication::finishLaunching()
{
    auto d = m_delegate;
    bool launched = !d || d->applicationDidFinishLaunching(this);
    m_state = UIApplicationStateActive;
    if (d)
        d->applicationDidBecomeActive(this);
    post(UIApplicationDidBecomeActiveNotification);
    return launched;
}

void UIApplication::enterBackground()
{
    if (m_state == UIApplicationStateBackground)
        return;
    auto d = m_delegate;
    if (m_state == UIApplicationStateActive) {
        m_state = UIApplicationStateInactive;
        if (d)
            d->applicationWillResignActive(this);
        post(UIApplicationWillResignActiveNotification);
    }
    m_state = UIApplicationStateBackground;
    if (d)
        d->applicationDidEnterBackground(this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground()
{
    if (m_state != UIApplicationStateBackground)
        return;
    auto d = m_delegate;
    m_state = UIApplicationStateInactive;
    if (d)
        d->applicationWillEnterForeground(this);
    post(UIApplicationWillEnterForegroundNotification);
    m_state = UIApplicationStateActive;
    if (d)
        d->applicationDidBecomeActive(this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate()
{
    if (auto d = m_delegate)
        d->applicationWillTerminate(this);
    post(UIApplicationWillTerminateNotification);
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
