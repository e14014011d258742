#pragma once
#include <memory>
#include <string>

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

// The Weibo SDK's session. The newest one made is the process's: Weibo answers a login by
// opening our app with a URL of the scheme "wb<appKey>", and HandleOpenURL hands it to that
// session, which keeps the token and tells its delegate.
class SinaWeibo {
public:
    static std::shared_ptr<SinaWeibo> create(const std::string& appKey, std::weak_ptr<SinaWeiboDelegate> delegate);

    const std::string& appKey() const { return m_appKey; }
    const std::string& accessToken() const { return m_accessToken; }
    // Seconds since 1970; 0 when there is no token.
    double expirationDate() const { return m_expirationDate; }
    const std::string& userID() const { return m_userID; }
    const std::string& refreshToken() const { return m_refreshToken; }
    // A token that has not expired by the clock.
    bool isAuthValid() const;

    // Asks Weibo for a login; the answer comes through HandleOpenURL. Counted for tests.
    void logIn();
    // Forgets the token and tells the delegate.
    void logOut();

    // True when the URL is Weibo's answer to this app's session.
    static bool HandleOpenURL(const std::string& url);
    // Answers Weibo would open our app with: granted, or refused ("cancel" or another reason).
    static std::string authorizationURL(const std::string& appKey, const std::string& token, const std::string& userId,
                                        long expiresInSeconds);
    static std::string authorizationFailureURL(const std::string& appKey, const std::string& reason);

    // For tests.
    static int logInCount();
    static void reset();

private:
    SinaWeibo(std::string appKey, std::weak_ptr<SinaWeiboDelegate> delegate);
    void answer(const std::string& action, const std::string& reason, const std::string& token,
                const std::string& userId, const std::string& expiresIn);

    std::string m_appKey;
    std::weak_ptr<SinaWeiboDelegate> m_delegate;
    std::string m_accessToken;
    double m_expirationDate = 0;
    std::string m_userID;
    std::string m_refreshToken;
};

} // namespace lumora
