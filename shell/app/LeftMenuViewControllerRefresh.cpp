// The refresh of the current user: the user's record when logged in, otherwise a login with the
// stored account; a good answer fills the current user, the header and the push alias.
#include "shell/app/LeftMenuViewController.h"

#include "account/UserCenterViewController.h"
#include "account/UserServicesLogic.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/sdk/PushService.h"
#include "platform/ui/UIWindow.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {
constexpr const char* kRefusedLoginText = "登录失败，请重试！";
}

void LeftMenuViewController::updateUserInfo()
{
    // Only one of the two paths runs: a logged-in user is refreshed and the stored account is left
    // alone. With no login and no remembered account, nothing is asked and the header stays as it
    // is.
    const UserInfo& user = UserInfo::sharedInstance();
    if (user.isLogin) {
        std::weak_ptr<LeftMenuViewController> weak = self();
        refreshUserInfo(this, [weak] {
            if (auto menu = weak.lock())
                menu->userFilled();
        });
        return;
    }
    if (StoredLogin::isRemembered())
        loginWithStoredAccount();
}

void LeftMenuViewController::loginWithStoredAccount()
{
    std::weak_ptr<LeftMenuViewController> weak = self();
    // The callback holds the menu weakly, so an answer that arrives after the menu has gone is
    // dropped. A refusal is told to the user, while other errors, such as a lost connection, end
    // quietly at the next check.
    StoredLogin::logInAutomatically([weak](const std::optional<std::string>& text, const std::optional<Error>& error) {
        auto menu = weak.lock();
        if (!menu)
            return;
        if (error && ServiceReply::isRefusal(*error))
            menu->tellRefusedLogin(error->description());
        if (!text || error)
            return;
        menu->setUserInfo(*text);
        // Asked for only after an automatic login, once the reply has been handed to setUserInfo.
        // Both callbacks are empty, so its outcome is not shown.
        UserServicesLogic::requestDailySigninWithSuccess({}, {});
    });
}

// Told once the splash has gone, so that the user sees it on the home screen, with the
// service's reason when it gives one.
void LeftMenuViewController::tellRefusedLogin(const std::string& reason)
{
    // A reason goes on a second line under the fixed text; an empty one leaves the fixed text
    // alone, without a trailing line break.
    const std::string text = reason.empty() ? std::string(kRefusedLoginText) : kRefusedLoginText + ("\n" + reason);
    std::weak_ptr<LeftMenuViewController> weak = self();
    auto tell = [weak, text] {
        auto menu = weak.lock();
        // The window is looked up when the message is shown, not when the login is refused,
        // because the wait for the splash may lie between the two. Without a key window the menu's
        // own view carries the message.
        auto window = UIWindow::keyWindow();
        if (menu)
            LMProgressHUD::showMessage(text, window ? *window : *menu->view(), std::weak_ptr<ProgressHUDDelegate>());
    };
    if (auto app = LumoraAppDelegate::shared())
        app->afterSplash(tell);
    else
        tell();
}

void LeftMenuViewController::setUserInfo(const std::string& reply)
{
    auto json = jsonParse(reply);
    // Only an object under "data" is accepted. A reply that can't be parsed, or one such as
    // {"data":null}, leaves the current user and the header untouched.
    const nlohmann::json* data = json && json->is_object() ? jsonObject(*json, "data") : nullptr;
    if (!data || !data->is_object())
        return;
    HttpResponseParseMethod::fillUserInfo(*data);
    userFilled();
}

void LeftMenuViewController::userFilled()
{
    auto app = LumoraAppDelegate::shared();
    // This makes the user centre if the registry holds none yet, so it is filled even before the
    // user first opens it.
    if (app)
        if (auto center = app->showViewController<UserCenterViewController>("userCenterViewController"))
            center->setUserInfo();
    loginReloadData();

    // Read after the user is filled, since it needs the new userId: user 42 on device abc gives
    // "42_abc". The push service and the platform must get the same alias, so build it once.
    const std::string alias = UserInfo::sharedInstance().userId + "_" + PushService::openUDID();
    PushService::setAlias(alias);
    AppHttpRequest::httpPostRequestWithBlock(this, "", HttpRequestMethod::packageUpdatePlatformWithUUID(alias), {});
}
