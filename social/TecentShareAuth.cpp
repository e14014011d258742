/*
 * Ties one process-wide QQ client to the wrapper made last and keeps its granted login in a stored
 * record. A login check first loads that record into the client; only when there is no usable one
 * does it start an authorisation, whose outcome arrives in the qqDid callbacks. These bring the
 * record up to date where the login changed, then tell the weakly held delegate. A wrapper has to
 * be made before login, logout or a Weibo post, because these use the client without testing it
 * for null.
 */
#include "social/TecentShareAuth.h"

#include "platform/ui/UIAlertView.h"
#include "service/ClientConfig.h"
#include "social/PlatformAuthRecord.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace TecentShareAuthDetail {

// Handed out by reference so that initWithDelegate can replace the client in place; it is null
// until the first wrapper is made.
std::shared_ptr<QQOAuth>& client()
{
    static std::shared_ptr<QQOAuth> shared;
    return shared;
}

void showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    auto alert = std::make_shared<UIAlertView>(title, message, std::weak_ptr<UIAlertViewDelegate>(), button,
                                               std::vector<std::string>{});
    alert->show();
}

const char* sendResultMessage(int code)
{
    switch (code) {
    case TecentShareAuth::QQNotInstalled: return "未安装手Q";
    case TecentShareAuth::ApiNotSupported: return "API接口不支持";
    case TecentShareAuth::MessageContentNull:
    case TecentShareAuth::MessageContentInvalid:
    case TecentShareAuth::MessageTypeInvalid: return "发送参数错误";
    case TecentShareAuth::AppNotRegistered: return "App未注册";
    case TecentShareAuth::QZoneNotSupportText: return "空间分享不支持纯文本分享，请使用图文分享";
    case TecentShareAuth::QZoneNotSupportImage: return "空间分享不支持纯图片分享，请使用图文分享";
    case TecentShareAuth::SendFailed: return "发送失败";
    // Sent (0) and a code without a case, such as 7, end here, and the null keeps handleSendResult
    // silent.
    default: return nullptr;
    }
}

} // namespace TecentShareAuthDetail

std::shared_ptr<QQOAuth> TecentShareAuth::sharedClient() { return TecentShareAuthDetail::client(); }

const std::vector<std::string>& TecentShareAuth::permissions()
{
    static const std::vector<std::string> list = {
        "get_user_info", "get_simple_userinfo", "add_album", "add_idol", "add_one_blog", "add_pic_t",
        "add_share", "add_topic", "check_page_fans", "del_idol", "del_t", "get_fanslist", "get_idollist",
        "get_info", "get_other_info", "get_repost_list", "list_album", "upload_pic", "get_vip_info",
        "get_vip_rich_info", "get_intimate_friends_weibo", "match_nick_tips_weibo"};
    return list;
}

std::shared_ptr<TecentShareAuth> TecentShareAuth::initWithDelegate(std::weak_ptr<TecentLoginShareDelegate> delegate)
{
    auto auth = std::make_shared<TecentShareAuth>();
    auth->m_delegateRef = std::move(delegate);
    // A reference to the static slot, not a copy: assigning to it changes what sharedClient
    // returns to older wrappers too.
    auto& client = TecentShareAuthDetail::client();
    // QQ's answers reach the newest client the SDK made: one it no longer answers is made again.
    if (!client || QQOAuth::current() != client)
        client = QQOAuth::create(ClientConfig::qqAppId(), auth);
    else
        client->setSessionDelegate(auth);
    return auth;
}

// The stored record is left alone here; qqDidLogout clears it when the client reports the logout.
void TecentShareAuth::Logout() { sharedClient()->logout(weak_from_this()); }

void TecentShareAuth::TestShowLogin()
{
    // The check also loads the stored token, expiry and id into the client, so the openId reported
    // below is the stored one.
    if (TestHaveAuthSinaWeiBo()) {
        if (auto d = m_delegateRef.lock())
            d->TecentAccountExist(sharedClient()->openId());
        return;
    }
    sharedClient()->authorize(permissions(), false);
}

void TecentShareAuth::shareToQWeibo(const std::string& text, const std::shared_ptr<UIImage>& image)
{
    QQAPIRequest request{"add_pic_t", "POST", {{"content", text}, {"compatibleflag", "0x2|0x4|0x8|0x20"}}, image};
    // Expiry is not tested beforehand; a false result from the client is the only thing that
    // raises the alert.
    if (!sharedClient()->sendAPIRequest(request))
        TecentShareAuthDetail::showAlert("api调用失败", "可能授权已过期，请重新获取", "OK");
}

void TecentShareAuth::shareToQZone(const std::string& text, const std::string& imageURL, const std::string& url)
{
    const std::string link = url.empty() ? ClientConfig::webRoot() : url;
    handleSendResult(QQOAuth::sendToQZone({link, "哈凡璐摩", text, imageURL}));
}

void TecentShareAuth::handleSendResult(int code)
{
    if (const char* message = TecentShareAuthDetail::sendResultMessage(code))
        TecentShareAuthDetail::showAlert("Error", message, "取消");
}

bool TecentShareAuth::TestHaveAuthSinaWeiBo()
{
    auto record = PlatformAuthRecord::usable(kAuthDataKey, "OpenIDKey");
    if (!record)
        return false;
    // The answer depends on the record alone: without a client the result is still true, but
    // nothing is loaded.
    if (auto client = sharedClient()) {
        client->setAccessToken(record->token);
        client->setExpirationDate(record->expirationDate);
        client->setOpenId(record->id);
    }
    return true;
}

void TecentShareAuth::storeAuthData()
{
    auto client = sharedClient();
    if (!client)
        return;
    // The id key must stay the one given to usable and storeCleared, or a stored login would not
    // be found again.
    PlatformAuthRecord::store(kAuthDataKey, {{"AccessTokenKey", client->accessToken()},
                                             {"ExpirationDateKey", client->expirationDate()},
                                             {"OpenIDKey", client->openId()}});
}

void TecentShareAuth::CleanAuthData() { PlatformAuthRecord::storeCleared(kAuthDataKey, "OpenIDKey"); }

bool TecentShareAuth::NSStringIsNULL(const nlohmann::json* value) { return PlatformAuthRecord::isNil(value); }

void TecentShareAuth::qqDidLogin()
{
    // Stored before the delegate hears of it, so a delegate that checks the login at once finds
    // the new record.
    storeAuthData();
    if (auto d = m_delegateRef.lock())
        d->TecentLoginLoginOK(sharedClient()->openId());
}

void TecentShareAuth::qqDidNotLogin(bool cancelled)
{
    if (auto d = m_delegateRef.lock())
        d->TecentLoginLogCancel(cancelled);
}

void TecentShareAuth::qqDidNotNetWork()
{
    if (auto d = m_delegateRef.lock())
        d->TeecentHaveNotNetWork();
}

void TecentShareAuth::qqDidLogout()
{
    // Cleared before the delegate is told, so a login check made from its callback does not meet
    // the old authorisation.
    CleanAuthData();
    if (auto d = m_delegateRef.lock())
        d->TecentLoginLogOut();
}
