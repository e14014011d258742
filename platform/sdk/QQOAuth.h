#pragma once
#include "platform/ui/UIImage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

// What the QQ session tells its owner; every method is optional.
class QQSessionDelegate {
public:
    virtual ~QQSessionDelegate() = default;
    virtual void qqDidLogin() {}
    virtual void qqDidNotLogin(bool cancelled) {}
    virtual void qqDidNotNetWork() {}
    virtual void qqDidLogout() {}
};

// A link shared to QQ zone.
struct QQNewsObject {
    std::string url;
    std::string title;
    std::string description;
    std::string previewImageURL;
};

// An open-API request sent through the session, such as "add_pic_t" (a Tencent Weibo post with
// a picture).
struct QQAPIRequest {
    std::string api;
    std::string httpMethod = "POST";
    std::map<std::string, std::string> params;
    std::shared_ptr<UIImage> pic;
};

// The QQ SDK's OAuth client. The newest client made is the process's session: QQ answers an
// authorisation by opening our app with a URL of the scheme "qq<appId>", and HandleOpenURL
// hands it to that session, which keeps the token and tells its delegate.
class QQOAuth {
public:
    static std::shared_ptr<QQOAuth> create(const std::string& appId, std::weak_ptr<QQSessionDelegate> delegate);

    // The client QQ's answers reach now (the newest made), if it is still there.
    static std::shared_ptr<QQOAuth> current();
    void setSessionDelegate(std::weak_ptr<QQSessionDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& appId() const { return m_appId; }
    const std::string& accessToken() const { return m_accessToken; }
    void setAccessToken(std::string token) { m_accessToken = std::move(token); }
    // Seconds since 1970; 0 when there is no token.
    double expirationDate() const { return m_expirationDate; }
    void setExpirationDate(double date) { m_expirationDate = date; }
    const std::string& openId() const { return m_openId; }
    void setOpenId(std::string openId) { m_openId = std::move(openId); }
    // A token that has not expired by the clock.
    bool isSessionValid() const;

    // Asks QQ (or the web page) for the permissions; the answer comes through HandleOpenURL.
    bool authorize(const std::vector<std::string>& permissions, bool inSafari);
    const std::vector<std::string>& requestedPermissions() const { return m_permissions; }
    // Forgets the token and tells the delegate.
    void logout(std::weak_ptr<QQSessionDelegate> delegate);

    // Sends an open-API request; false (nothing sent) without a current token and open id.
    bool sendAPIRequest(const QQAPIRequest& request);

    // True when the URL is QQ's answer to this app's session.
    static bool HandleOpenURL(const std::string& url);
    // Shares through the QQ app, which answers at once with a result code (0 sent).
    static int sendToQZone(const QQNewsObject& news);

    // Answers QQ would open our app with: granted, or refused ("cancel", "fail" or "network").
    static std::string authorizationURL(const std::string& appId, const std::string& token, const std::string& openId,
                                        long expiresInSeconds);
    static std::string authorizationFailureURL(const std::string& appId, const std::string& reason);

    // For tests.
    static void setQZoneResult(int code);
    static const std::vector<QQNewsObject>& sharedNews();
    static const std::vector<QQAPIRequest>& sentAPIRequests();
    static void reset();

private:
    QQOAuth(std::string appId, std::weak_ptr<QQSessionDelegate> delegate);
    void answerAuthorization(const std::string& action, const std::string& reason, const std::string& token,
                             const std::string& openId, const std::string& expiresIn);

    std::string m_appId;
    std::weak_ptr<QQSessionDelegate> m_delegate;
    std::string m_accessToken;
    double m_expirationDate = 0;
    std::string m_openId;
    std::vector<std::string> m_permissions;
};

} // namespace lumora
