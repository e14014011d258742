#pragma once
#include "platform/sdk/SinaWeibo.h"

#include <memory>
#include <string>

// What the Weibo login wrapper tells its owner; every method is optional.
class SinaWeiBoLoginShareDelegate {
public:
    virtual ~SinaWeiBoLoginShareDelegate() = default;
    // A stored authorisation is still usable.
    virtual void SinaWeiBoAccountExist(const std::string& userId) {}
    // A fresh login.
    virtual void SinaWeiBoLoginOK(const std::string& userId) {}
    virtual void SinaWeiBoLogOut() {}
    virtual void SinaWeiBoLoginCancel() {}
    virtual void SinaWeiBoLoginFail() {}
};

// The Weibo login: a stored authorisation under `SinaWeiboAuthData` answers at once; otherwise
// the Weibo session is logged out and asked to log in, and a granted login is stored.
class SinaWeiboAuth : public lumora::SinaWeiboDelegate, public std::enable_shared_from_this<SinaWeiboAuth> {
public:
    static constexpr const char* kAuthDataKey = "SinaWeiboAuthData";

    static std::shared_ptr<SinaWeiboAuth> initWithDelegate(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate);

    void TestShowLogin();

    void sinaweiboDidLogIn() override;
    void sinaweiboDidLogOut() override;
    void sinaweiboLogInDidCancel() override;
    void sinaweiboLogInDidFail(const std::string& reason) override;

private:
    std::weak_ptr<SinaWeiBoLoginShareDelegate> m_delegate;
    std::shared_ptr<lumora::SinaWeibo> m_session;
};
