/*
 * Logs a delegate in to Weibo and posts for it through a client that the wrappers share.
 * TestShowLogin reports a stored authorisation or starts a login, after which the delegate can
 * call shareTextAndImage. Login answers go to the newest wrapper, as it is set as the client's
 * delegate, while a post answers the wrapper that started it. A login writes the stored record; a
 * log-out or an expired token clears it.
 */
#include "social/SinaWeiboAuth.h"

#include "platform/foundation/RunLoop.h"
#include "service/ClientConfig.h"
#include "social/PlatformAuthRecord.h"

#include <nlohmann/json.hpp>

#include <map>

using namespace lumora;

namespace SinaWeiboAuthDetail {

std::shared_ptr<SinaWeibo>& client()
{
    static std::shared_ptr<SinaWeibo> shared;
    return shared;
}

// A wrapper stays while a post of its is under way, even when its owner has gone, so that an
// expired token is still cleared and asked for again; a post that Weibo leaves unanswered
// longer than a request may take lets its wrapper go.
std::map<const SinaWeiboRequest*, std::shared_ptr<SinaWeiboAuth>>& postsUnderWay()
{
    static std::map<const SinaWeiboRequest*, std::shared_ptr<SinaWeiboAuth>> wrappers;
    return wrappers;
}

// The timer must be cancelled along with the entry: left running, it could later drop the entry of
// a new request placed at the same address. The erase may free the wrapper, so callers hold a
// reference of their own.
void postAnswered(const SinaWeiboRequest& request)
{
    RunLoop::main().cancelPerforms(&request);
    postsUnderWay().erase(&request);
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first, as the subtraction would wrap round for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace SinaWeiboAuthDetail

std::shared_ptr<SinaWeibo> SinaWeiboAuth::sharedClient() { return SinaWeiboAuthDetail::client(); }

std::shared_ptr<SinaWeiboAuth> SinaWeiboAuth::initWithDelegate(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate)
{
    auto auth = std::make_shared<SinaWeiboAuth>();
    auth->m_delegateRef = std::move(delegate);
    auto& client = SinaWeiboAuthDetail::client();
    // Weibo's answers reach the newest session the SDK made: a client it no longer answers is
    // of no use, so one is made again.
    if (!client || SinaWeibo::current() != client) {
        std::string root = ClientConfig::webRoot();
        if (!root.empty() && root.back() == '/')
            root.pop_back();
        client = SinaWeibo::create(ClientConfig::weiboAppKey(), ClientConfig::weiboAppSecret(), root, auth);
    } else {
        client->setDelegate(auth);
    }
    return auth;
}

// Call it on a wrapper from initWithDelegate, which sets up the client. A usable record is
// reported before this method returns; a login is answered later through the sinaweibo callbacks.
void SinaWeiboAuth::TestShowLogin()
{
    if (TestHaveAuthSinaWeiBo()) {
        if (auto d = m_delegateRef.lock())
            d->SinaWeiBoAccountExist(sharedClient()->userID());
        return;
    }
    Logout();
    sharedClient()->logIn();
}

void SinaWeiboAuth::Logout() { sharedClient()->logOut(); }

// With an image the post goes to the upload address, without one to update. The client must hold a
// token by now, from a login or from TestHaveAuthSinaWeiBo.
void SinaWeiboAuth::shareTextAndImage(const std::string& text, const std::shared_ptr<UIImage>& image)
{
    std::map<std::string, SinaWeiboParam> params;
    if (!text.empty())
        params["status"] = text;
    if (image)
        params["pic"] = image;
    auto request = sharedClient()->requestWithURL(image ? "statuses/upload.json" : "statuses/update.json",
                                                  std::move(params), "POST", weak_from_this());
    SinaWeiboAuthDetail::postsUnderWay()[request.get()] = shared_from_this();
    // The request's address serves as the map key and as the timer's target, which is how
    // postAnswered finds both; the timer does not read through it.
    RunLoop::main().performAfter(lumora::seconds(kPostAnswerSeconds), request.get(), "postGivenUp",
                                 [key = request.get()] { SinaWeiboAuthDetail::postsUnderWay().erase(key); });
}

// More than a test: a usable record is also loaded into the shared client, which can then post
// without a login.
bool SinaWeiboAuth::TestHaveAuthSinaWeiBo()
{
    auto record = PlatformAuthRecord::usable(kAuthDataKey, "UserIDKey");
    if (!record)
        return false;
    if (auto client = sharedClient()) {
        client->setAccessToken(record->token);
        client->setExpirationDate(record->expirationDate);
        client->setUserID(record->id);
    }
    return true;
}

void SinaWeiboAuth::storeAuthData()
{
    auto client = sharedClient();
    if (!client)
        return;
    PlatformAuthRecord::store(kAuthDataKey, {{"AccessTokenKey", client->accessToken()},
                                             {"ExpirationDateKey", client->expirationDate()},
                                             {"UserIDKey", client->userID()},
                                             {"fefresh_token", client->refreshToken()}});
}

void SinaWeiboAuth::CleanAuthData() { PlatformAuthRecord::storeCleared(kAuthDataKey, "UserIDKey", {"fefresh_token"}); }

bool SinaWeiboAuth::NSStringIsNil(const nlohmann::json* value) { return PlatformAuthRecord::isNil(value); }

void SinaWeiboAuth::sinaweiboDidLogIn()
{
    storeAuthData();
    if (auto d = m_delegateRef.lock())
        d->SinaWeiBoLoginOK(sharedClient()->userID());
}

void SinaWeiboAuth::sinaweiboDidLogOut()
{
    CleanAuthData();
    if (auto d = m_delegateRef.lock())
        d->SinaWeiBoLogout();
}

void SinaWeiboAuth::sinaweiboLogInDidCancel()
{
    if (auto d = m_delegateRef.lock())
        d->SinaWeiBoLoginCancel();
}

void SinaWeiboAuth::sinaweiboLogInDidFail(const std::string&)
{
    if (auto d = m_delegateRef.lock())
        d->SinaWeiBoLoginFail();
}

// An expired token is not reported as a failed post: the record is cleared and a new login begins,
// but the post is not repeated from here.
void SinaWeiboAuth::requestDidFailWithError(SinaWeiboRequest& request, long errorCode)
{
    if (errorCode == kExpiredTokenError) {
        auto self = shared_from_this(); // the answered post may have been all that kept it
        SinaWeiboAuthDetail::postAnswered(request);
        CleanAuthData();
        sharedClient()->logIn();
        return;
    }
    postEnded(request, 0, "分享微博失败！");
}

void SinaWeiboAuth::requestDidFinishLoadingWithResult(SinaWeiboRequest& request, const nlohmann::json&)
{
    postEnded(request, 1, "分享微博成功！");
}

// The result is 1 for success and 0 for failure. An ended request always leaves the map, but only
// status posts are reported: an address ending in statuses/upload.json is, one ending in
// users/show.json is not.
void SinaWeiboAuth::postEnded(SinaWeiboRequest& request, int result, const char* desc)
{
    auto self = shared_from_this(); // the answered post may have been all that kept it
    SinaWeiboAuthDetail::postAnswered(request);
    const std::string& url = request.url();
    using SinaWeiboAuthDetail::endsWith;
    if (!endsWith(url, "statuses/update.json") && !endsWith(url, "statuses/upload.xml") &&
        !endsWith(url, "statuses/upload.json"))
        return;
    if (auto d = m_delegateRef.lock())
        d->ShareSinaWeiboResult(result, desc);
}
