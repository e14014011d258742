/*
 * Turns return links into login state. A link is matched against the session created last, by a
 * scheme made from its app id, and a granted or refused answer then updates that session and tells
 * its delegate. API requests are recorded only while a login is valid, whereas shares to QZone are
 * recorded regardless and answered with a preset code. Sessions and delegates are held weakly
 * here, so their owners must keep them alive.
 */
#include "platform/sdk/QQOAuth.h"

#include "platform/foundation/Clock.h"
#include "platform/sdk/ReturnLink.h"

#include <charconv>

namespace lumora {
namespace {

struct QQRecord {
    // Once the owner lets the session go, current() returns null and HandleOpenURL turns links
    // away.
    std::weak_ptr<QQOAuth> session;
    int qzoneResult = 0;
    std::vector<QQNewsObject> news;
    std::vector<QQAPIRequest> apiRequests;
};

QQRecord& qqRecord()
{
    static QQRecord state;
    return state;
}

constexpr const char* kSchemePrefix = "qq";

std::string qqScheme(const std::string& appId) { return kSchemePrefix + appId; }

} // namespace

QQOAuth::QQOAuth(std::string appId, std::weak_ptr<QQSessionDelegate> delegate)
    : m_appId(std::move(appId)), m_delegate(std::move(delegate))
{
}

std::shared_ptr<QQOAuth> QQOAuth::create(const std::string& appId, std::weak_ptr<QQSessionDelegate> delegate)
{
    std::shared_ptr<QQOAuth> client(new QQOAuth(appId, std::move(delegate)));
    // The newest session takes over the return links; an older one keeps its own token but is no
    // longer found by HandleOpenURL.
    qqRecord().session = client;
    return client;
}

std::shared_ptr<QQOAuth> QQOAuth::current() { return qqRecord().session.lock(); }

bool QQOAuth::isSessionValid() const
{
    // A login made at 1000 for 3600 seconds is valid before 4600 and no longer valid at 4600
    // itself.
    return !m_accessToken.empty() && m_expirationDate > Clock::timeIntervalSince1970();
}

bool QQOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari)
{
    m_permissions = permissions;
    // True says only that there is an app id; the outcome comes later, through HandleOpenURL.
    return !m_appId.empty();
}

void QQOAuth::logout(std::weak_ptr<QQSessionDelegate> delegate)
{
    m_accessToken.clear();
    m_openId.clear();
    m_expirationDate = 0;
    // The delegate passed in is told, not the one given at creation, and by then the session is
    // already invalid.
    if (auto d = delegate.lock())
        d->qqDidLogout();
}

void QQOAuth::answerAuthorization(const std::string& action, const std::string& reason, const std::string& token,
                                  const std::string& openId, const std::string& expiresIn)
{
    auto delegate = m_delegate.lock();
    long seconds = 0;
    auto [end, error] = std::from_chars(expiresIn.data(), expiresIn.data() + expiresIn.size(), seconds);
    // A grant counts only with a token and a positive whole number of seconds: "3600" passes,
    // while "3600s", "0" and an empty text do not. A grant that fails here is reported like a
    // refusal, and an earlier login is left as it was.
    bool granted = action == kAuthGranted && !token.empty() && error == std::errc() &&
                   end == expiresIn.data() + expiresIn.size() && seconds > 0;
    if (granted) {
        m_accessToken = token;
        m_openId = openId;
        m_expirationDate = Clock::timeIntervalSince1970() + static_cast<double>(seconds);
        if (delegate)
            delegate->qqDidLogin();
    } else if (delegate) {
        if (reason == "network")
            delegate->qqDidNotNetWork();
        else
            delegate->qqDidNotLogin(reason == "cancel");
    }
}

bool QQOAuth::HandleOpenURL(const std::string& url)
{
    auto session = qqRecord().session.lock();
    auto link = ReturnLink::parse(url);
    if (!session || !link || link->scheme != qqScheme(session->m_appId))
        return false;
    // Other actions under the app's own scheme change nothing, yet the link still counts as
    // handled.
    if (link->action == kAuthGranted || link->action == kAuthRefused)
        session->answerAuthorization(link->action, link->field("error"), link->field("access_token"),
                                     link->field("openid"), link->field("expires_in"));
    return true;
}

bool QQOAuth::sendAPIRequest(const QQAPIRequest& request)
{
    // A grant may arrive without an open id; the session is then valid, but API requests are still
    // refused.
    if (!isSessionValid() || m_openId.empty())
        return false;
    qqRecord().apiRequests.push_back(request);
    return true;
}

int QQOAuth::sendToQZone(const QQNewsObject& news)
{
    qqRecord().news.push_back(news);
    return qqRecord().qzoneResult;
}

// Builds the link that HandleOpenURL reads as a grant; with an empty token or a lifetime of 0 or
// less it ends as a failed login.
std::string QQOAuth::authorizationURL(const std::string& appId, const std::string& token, const std::string& openId,
                                      long expiresInSeconds)
{
    return ReturnLink{qqScheme(appId), kAuthGranted,
                      {{"access_token", token}, {"openid", openId}, {"expires_in", std::to_string(expiresInSeconds)}}}
        .url();
}

std::string QQOAuth::authorizationFailureURL(const std::string& appId, const std::string& reason)
{
    return ReturnLink{qqScheme(appId), kAuthRefused, {{"error", reason}}}.url();
}

void QQOAuth::setQZoneResult(int code) { qqRecord().qzoneResult = code; }

const std::vector<QQNewsObject>& QQOAuth::sharedNews() { return qqRecord().news; }

const std::vector<QQAPIRequest>& QQOAuth::sentAPIRequests() { return qqRecord().apiRequests; }

// Forgets the session without logging it out: an owner still holding it keeps its token, but links
// no longer reach it.
void QQOAuth::reset() { qqRecord() = QQRecord(); }

} // namespace lumora
