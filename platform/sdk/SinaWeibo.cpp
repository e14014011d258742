#include "platform/sdk/SinaWeibo.h"

#include "platform/foundation/Clock.h"
#include "platform/sdk/ReturnLink.h"

#include <charconv>

namespace lumora {
namespace {

struct WeiboRecord {
    std::weak_ptr<SinaWeibo> session;
    int logIns = 0;
};

WeiboRecord& weiboRecord()
{
    static WeiboRecord state;
    return state;
}


std::string weiboScheme(const std::string& appKey) { return "wb" + appKey; }

} // namespace

SinaWeibo::SinaWeibo(std::string appKey, std::weak_ptr<SinaWeiboDelegate> delegate)
    : m_appKey(std::move(appKey)), m_delegate(std::move(delegate))
{
}

std::shared_ptr<SinaWeibo> SinaWeibo::create(const std::string& appKey, std::weak_ptr<SinaWeiboDelegate> delegate)
{
    std::shared_ptr<SinaWeibo> session(new SinaWeibo(appKey, std::move(delegate)));
    weiboRecord().session = session;
    return session;
}

bool SinaWeibo::isAuthValid() const
{
    return !m_accessToken.empty() && !m_userID.empty() && m_expirationDate > Clock::timeIntervalSince1970();
}

void SinaWeibo::logIn() { ++weiboRecord().logIns; }

void SinaWeibo::logOut()
{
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
    auto [end, error] = std::from_chars(expiresIn.data(), expiresIn.data() + expiresIn.size(), seconds);
    const bool granted = action == kAuthGranted && !token.empty() && !userId.empty() && error == std::errc() &&
                         end == expiresIn.data() + expiresIn.size() && seconds > 0;
    if (granted) {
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

int SinaWeibo::logInCount() { return weiboRecord().logIns; }

void SinaWeibo::reset() { weiboRecord() = WeiboRecord(); }

} // namespace lumora
