#pragma once
#include "platform/ui/UIImage.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

// What the Weibo session tells its owner; every method is optional.
class SinaWeiboDelegate {
public:
    virtual ~SinaWeiboDelegate() = default;
    virtual void sinaweiboDidLogIn() {}
    virtual void sinaweiboDidLogOut() {}
    virtual void sinaweiboLogInDidCancel() {}
    virtual void sinaweiboLogInDidFail(const std::string& reason) {}
};

class SinaWeiboRequest;

// What a Weibo API request tells its delegate once Weibo answered; both optional.
class SinaWeiboRequestDelegate {
public:
    virtual ~SinaWeiboRequestDelegate() = default;
    // `errorCode` is Weibo's own (21315: the token has expired).
    virtual void requestDidFailWithError(SinaWeiboRequest& request, long errorCode) {}
    virtual void requestDidFinishLoadingWithResult(SinaWeiboRequest& request, const nlohmann::json& result) {}
};

// A parameter of an API request: a text, or a picture sent as a file.
using SinaWeiboParam = std::variant<std::string, std::shared_ptr<UIImage>>;

// One API request: the stand-in keeps it until a test answers it with finish or fail.
class SinaWeiboRequest {
public:
    SinaWeiboRequest(std::string url, std::map<std::string, SinaWeiboParam> params, std::string httpMethod,
                     std::weak_ptr<SinaWeiboRequestDelegate> delegate)
        : m_url(std::move(url)), m_params(std::move(params)), m_httpMethod(std::move(httpMethod)),
          m_delegate(std::move(delegate)) {}

    // The API root followed by the path asked for.
    const std::string& url() const { return m_url; }
    const std::map<std::string, SinaWeiboParam>& params() const { return m_params; }
    const std::string& httpMethod() const { return m_httpMethod; }

    // Weibo's answers, told to the delegate when it is still there; a request answers once.
    void finish(const nlohmann::json& result);
    void fail(long errorCode);

private:
    std::string m_url;
    std::map<std::string, SinaWeiboParam> m_params;
    std::string m_httpMethod;
    std::weak_ptr<SinaWeiboRequestDelegate> m_delegate;
    bool m_answered = false;
};

// The Weibo SDK's session. The newest one made is the process's: Weibo answers a login by
// opening our app with a URL of the scheme "wb<appKey>", and HandleOpenURL hands it to that
// session, which keeps the token and tells its delegate.
class SinaWeibo {
public:
    static std::shared_ptr<SinaWeibo> create(const std::string& appKey, std::weak_ptr<SinaWeiboDelegate> delegate);
    static std::shared_ptr<SinaWeibo> create(const std::string& appKey, const std::string& appSecret,
                                             const std::string& redirectURI, std::weak_ptr<SinaWeiboDelegate> delegate);
    // The session Weibo's answers reach now (the newest made), if it is still there.
    static std::shared_ptr<SinaWeibo> current();
    const std::string& appSecret() const { return m_appSecret; }
    const std::string& redirectURI() const { return m_redirectURI; }

    const std::string& appKey() const { return m_appKey; }
    void setDelegate(std::weak_ptr<SinaWeiboDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& accessToken() const { return m_accessToken; }
    void setAccessToken(std::string token) { m_accessToken = std::move(token); }
    // Seconds since 1970; 0 when there is no token.
    double expirationDate() const { return m_expirationDate; }
    void setExpirationDate(double date) { m_expirationDate = date; }
    const std::string& userID() const { return m_userID; }
    void setUserID(std::string userId) { m_userID = std::move(userId); }
    const std::string& refreshToken() const { return m_refreshToken; }
    // A token that has not expired by the clock.
    bool isAuthValid() const;

    // Asks Weibo for a login; the answer comes through HandleOpenURL. Counted for tests.
    void logIn();
    // Forgets the token and tells the delegate.
    void logOut();

    // Sends an API request for `path` ("statuses/update.json"); Weibo answers it later.
    std::shared_ptr<SinaWeiboRequest> requestWithURL(const std::string& path,
                                                     std::map<std::string, SinaWeiboParam> params,
                                                     const std::string& httpMethod,
                                                     std::weak_ptr<SinaWeiboRequestDelegate> delegate);

    // True when the URL is Weibo's answer to this app's session.
    static bool HandleOpenURL(const std::string& url);
    // Answers Weibo would open our app with: granted, or refused ("cancel" or another reason).
    static std::string authorizationURL(const std::string& appKey, const std::string& token, const std::string& userId,
                                        long expiresInSeconds);
    static std::string authorizationFailureURL(const std::string& appKey, const std::string& reason);

    // For tests.
    static int logInCount();
    // The API requests sent since the last reset, oldest first.
    static const std::vector<std::shared_ptr<SinaWeiboRequest>>& sentRequests();
    static void reset();

private:
    SinaWeibo(std::string appKey, std::weak_ptr<SinaWeiboDelegate> delegate);
    void answer(const std::string& action, const std::string& reason, const std::string& token,
                const std::string& userId, const std::string& expiresIn);

    std::string m_appKey;
    std::string m_appSecret;
    std::string m_redirectURI;
    std::weak_ptr<SinaWeiboDelegate> m_delegate;
    std::string m_accessToken;
    double m_expirationDate = 0;
    std::string m_userID;
    std::string m_refreshToken;
};

} // namespace lumora
