/*
 * Handles what reaches the running application from outside: push messages, lifecycle events, and
 * links or answers from other applications. A push payload is stored in the user defaults,
 * announced to observers and then passed to the push service. A link goes along a chain of
 * handlers until one accepts it, and WeChat's part comes back through onReq and onResp. The
 * background and foreground events share m_backgroundTask, which holds at most one task at a time.
 */
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLCache.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/QQOAuth.h"
#include "platform/sdk/SinaWeibo.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/web/WarmPages.h"
#include "recharge/PayByAlipayView.h"
#include "shell/app/ConnectProgress.h"
#include "shell/app/LaunchKeys.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<LumoraAppDelegate> LumoraAppDelegate::shared()
{
    return std::dynamic_pointer_cast<LumoraAppDelegate>(UIApplication::sharedApplication().delegate());
}

void LumoraAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication*, const std::vector<uint8_t>& deviceToken)
{
    PushService::registerDeviceToken(deviceToken);
}

void LumoraAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication*, const Error& error)
{
    Log::write("Failed to register for push: " + error.description());
}

void LumoraAppDelegate::applicationDidReceiveRemoteNotification(UIApplication*, const nlohmann::json& userInfo)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // Stored before the notification is posted, so that an observer can read the message from the
    // defaults; the notification itself carries no payload.
    defaults.setObject(userInfo, LaunchKeys::IOSLatestMessage);
    defaults.synchronize();
    NotificationCenter::defaultCenter().postNotificationName(LaunchKeys::ReceiveIOSPushMessage);
    PushService::handleRemoteNotification(userInfo);
}

void LumoraAppDelegate::applicationDidEnterBackground(UIApplication* application)
{
    // The previous task is ended first because the next line overwrites its identifier, after
    // which it could no longer be ended.
    application->endBackgroundTask(m_backgroundTask);
    m_backgroundTask = application->beginBackgroundTaskWithExpirationHandler([weakSelf = weak_from_this(), application] {
        Log::write("程序关闭");
        // The handler holds the delegate weakly, so a waiting task doesn't keep it alive. Setting
        // the identifier to invalid records that the task is over, so a later return to the
        // foreground doesn't end it a second time.
        if (auto self = weakSelf.lock()) {
            application->endBackgroundTask(self->m_backgroundTask);
            self->m_backgroundTask = UIBackgroundTaskInvalid;
        }
    });
}

void LumoraAppDelegate::applicationWillEnterForeground(UIApplication* application)
{
    application->endBackgroundTask(m_backgroundTask);
    m_backgroundTask = UIBackgroundTaskInvalid;
    application->setApplicationIconBadgeNumber(0);
}

void LumoraAppDelegate::applicationDidBecomeActive(UIApplication*)
{
    ConnectProgress::share().setIsInit(true);
}

void LumoraAppDelegate::applicationWillTerminate(UIApplication*)
{
    WarmPages::releaseAll();
    auto& defaults = UserDefaults::standardUserDefaults();
    // The launch writes the same key only when a push opened the client, so without this removal
    // an old message would still be there at the next start.
    defaults.removeObjectForKey(LaunchKeys::IOSLatestMessage);
    defaults.synchronize();
}

void LumoraAppDelegate::applicationDidReceiveMemoryWarning(UIApplication*)
{
    URLCache::shared()->removeAllCachedResponses();
}

bool LumoraAppDelegate::applicationHandleOpenURL(UIApplication*, const std::string& url)
{
    // The chain stops at the first handler that returns true, so the order decides who gets a link
    // that two of them would accept. WeChat is given this delegate for its callbacks.
    return QQOAuth::HandleOpenURL(url) || SinaWeibo::HandleOpenURL(url) || WeChatApi::handleOpenURL(url, this);
}

bool LumoraAppDelegate::applicationOpenURL(UIApplication* application, const std::string& url, const std::string&)
{
    // The payment reply is tried first and the client's own links last, once no service has
    // claimed the address.
    return PayByAlipayView::parseURL(url, application) || QQOAuth::HandleOpenURL(url) || SinaWeibo::HandleOpenURL(url)
           || WeChatApi::handleOpenURL(url, this) || ConnectProgress::openAppWithUrl(url);
}

void LumoraAppDelegate::onReq(const WeChatBaseReq& req)
{
    // The link is reached in three steps: the request must show a message, its media must be an
    // application extension, and extInfo must be set. A failed cast or another media kind gives
    // null, so each of these cases ends in the log line.
    const auto* show = dynamic_cast<const WeChatShowMessageReq*>(&req);
    const auto* extension = show ? std::get_if<WeChatAppExtendObject>(&show->message.mediaObject) : nullptr;
    if (extension && extension->extInfo)
        ConnectProgress::openAppWithUrl(*extension->extInfo);
    else
        Log::write("WeChat request without a link of ours");
}

void LumoraAppDelegate::onResp(const WeChatBaseResp& resp)
{
    // Only code 0 counts as success; every other code, a cancelled share included, shows the
    // failure text. Without a window nothing is shown.
    if (window)
        LMProgressHUD::showMessage(resp.errCode == 0 ? "分享成功" : "分享失败", *window, {});
}
