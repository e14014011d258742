/*
 * Keeps a Weibo login session and the API requests sent through it. One process-wide record points
 * weakly at the newest session, counts logins and holds the requests. A login answer arrives as a
 * URL: HandleOpenURL matches its scheme to the session's app key, and answer stores the token or
 * reports the refusal to the delegate. API requests take a separate path, answered one by one
 * through finish or fail.
 */
#include "platform/sdk/SinaWeibo.h"

#include "platform/foundation/Clock.h"
#include "platform/sdk/ReturnLink.h"

#include <charconv>
#include <utility>

namespace lumora {
namespace {

struct WeiboRecord {
    // Weak, so the record never keeps a session alive: once its owner drops it, current() gives
    // null and HandleOpenURL returns false.
    std::weak_ptr<SinaWeibo> session;
    int logIns = 0;
    std::vector<std::shared_ptr<SinaWeiboRequest>> requests;
};

constexpr const char* kWeiboApiRoot = "https://api.weibo.standin/2/";

WeiboRecord& weiboRecord()
{
    static WeiboRecord state;
    return state;
}


// Shared by the URL builders and HandleOpenURL so both sides agree: the key "123" gives "wb123".
std::string weiboScheme(const std::string& appKey) { return "wb" + appKey; }

} // namespace

SinaWeibo::SinaWeibo(std::string appKey, std::weak_ptr<SinaWeiboDelegate> delegate)
    : m_appKey(std::move(appKey)), m_delegate(std::move(delegate))
{
}

std::shared_ptr<SinaWeibo> SinaWeibo::create(const std::string& appKey, std::weak_ptr<SinaWeiboDelegate> delegate)
{
    std::shared_ptr<SinaWeibo> session(new SinaWeibo(appKey, std::move(delegate)));
    // Replaces the previous session as the receiver of login answers, even if that one is still
    // alive and waiting for its own.
    weiboRecord().session = session;
    return session;
}

std::shared_ptr<SinaWeibo> SinaWeibo::create(const std::string& appKey, const std::string& appSecret,
                                             const std::string& redirectURI, std::weak_ptr<SinaWeiboDelegate> delegate)
{
    auto session = create(appKey, std::move(delegate));
    session->m_appSecret = appSecret;
    session->m_redirectURI = redirectURI;
    return session;
}

std::shared_ptr<SinaWeibo> SinaWeibo::current() { return weiboRecord().session.lock(); }

bool SinaWeibo::isAuthValid() const
{
    // The setters can fill these fields one at a time, so a token without a user id, or with its
    // date still 0, does not count as a login.
    return !m_accessToken.empty() && !m_userID.empty() && m_expirationDate > Clock::timeIntervalSince1970();
}

void SinaWeibo::logIn() { ++weiboRecord().logIns; }

void SinaWeibo::logOut()
{
    // The fields are emptied before the delegate is called, so a delegate that looks at the
    // session sees it logged out. The app key, secret and redirect URI stay for the next login.
    m_accessToken.clear();
    m_userID.clear();
    m_refreshToken.clear();
    m_expirationDate = 0;
    if (auto d = m_delegate.lock())
        d->sinaweiboDidLogOut();
}

void SinaWeibo::answer(const std::string& action, const std::string& reason, const std::string& token,
                       const std::string& userId, const std::string& expiresIn)
{
    auto delegate = m_delegate.lock();
    long seconds = 0;
    // The whole text must be a positive number: "3600" is accepted, while "3600s" stops before the
    // end and an empty text gives an error. A granted answer with such a value, or without a token
    // or user id, is handled as a failure.
    auto [end, error] = std::from_chars(expiresIn.data(), expiresIn.data() + expiresIn.size(), seconds);
    const bool granted = action == kAuthGranted && !token.empty() && !userId.empty() && error == std::errc() &&
                         end == expiresIn.data() + expiresIn.size() && seconds > 0;
    if (granted) {
        // Stored before the delegate is told, so it can use the token at once. With "3600" the
        // expiry is the current clock time plus 3600 seconds. A refused answer leaves an earlier
        // token untouched.
        m_accessToken = token;
        m_userID = userId;
        m_refreshToken = "refresh-" + token;
        m_expirationDate = Clock::timeIntervalSince1970() + static_cast<double>(seconds);
        if (delegate)
            delegate->sinaweiboDidLogIn();
    } else if (delegate) {
        if (reason == "cancel")
            delegate->sinaweiboLogInDidCancel();
        else
            delegate->sinaweiboLogInDidFail(reason);
    }
}

bool SinaWeibo::HandleOpenURL(const std::string& url)
{
    auto session = weiboRecord().session.lock();
    auto link = ReturnLink::parse(url);
    if (!session || !link || link->scheme != weiboScheme(session->m_appKey))
        return false;
    // A URL with our scheme but another action is still claimed with true, though the delegate
    // hears nothing. The local shared_ptr keeps the session alive through the delegate call.
    if (link->action == kAuthGranted || link->action == kAuthRefused)
        session->answer(link->action, link->field("error"), link->field("access_token"), link->field("uid"),
                        link->field("expires_in"));
    return true;
}

std::string SinaWeibo::authorizationURL(const std::string& appKey, const std::string& token, const std::string& userId,
                                        long expiresInSeconds)
{
    return ReturnLink{weiboScheme(appKey), kAuthGranted,
                      {{"access_token", token}, {"uid", userId}, {"expires_in", std::to_string(expiresInSeconds)}}}
        .url();
}

std::string SinaWeibo::authorizationFailureURL(const std::string& appKey, const std::string& reason)
{
    return ReturnLink{weiboScheme(appKey), kAuthRefused, {{"error", reason}}}.url();
}

std::shared_ptr<SinaWeiboRequest> SinaWeibo::requestWithURL(const std::string& path,
                                                            std::map<std::string, SinaWeiboParam> params,
                                                            const std::string& httpMethod,
                                                            std::weak_ptr<SinaWeiboRequestDelegate> delegate)
{
    auto request = std::make_shared<SinaWeiboRequest>(kWeiboApiRoot + path, std::move(params), httpMethod,
                                                      std::move(delegate));
    // The record shares ownership, so the request survives until reset even if the caller ignores
    // the returned pointer. Its delegate is held weakly and is not kept alive by this.
    weiboRecord().requests.push_back(request);
    return request;
}

void SinaWeiboRequest::finish(const nlohmann::json& result)
{
    // The flag is set before the delegate is called, so a finish or fail made from inside the
    // callback does nothing. The answer is used up even when the delegate is already gone.
    if (std::exchange(m_answered, true))
        return;
    if (auto d = m_delegate.lock())
        d->requestDidFinishLoadingWithResult(*this, result);
}

void SinaWeiboRequest::fail(long errorCode)
{
    if (std::exchange(m_answered, true))
        return;
    if (auto d = m_delegate.lock())
        d->requestDidFailWithError(*this, errorCode);
}

int SinaWeibo::logInCount() { return weiboRecord().logIns; }

const std::vector<std::shared_ptr<SinaWeiboRequest>>& SinaWeibo::sentRequests() { return weiboRecord().requests; }

void SinaWeibo::reset() { weiboRecord() = WeiboRecord(); }

} // namespace lumora
