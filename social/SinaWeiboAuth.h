#pragma once
#include "platform/sdk/SinaWeibo.h"
#include "platform/ui/UIImage.h"
#include "shell/ui/PlatformLogin.h"
#include "shell/ui/SinaWeiBoLoginShareDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

// The Weibo account: authorises it (a stored authorisation under `SinaWeiboAuthData` answers at
// once, otherwise Weibo's login page), keeps a granted login, and posts statuses. Every wrapper
// shares the process's one Weibo client, and the newest wrapper hears it.
class SinaWeiboAuth : public PlatformLogin,
                      public lumora::SinaWeiboDelegate,
                      public lumora::SinaWeiboRequestDelegate,
                      public std::enable_shared_from_this<SinaWeiboAuth> {
public:
    static constexpr const char* kAuthDataKey = "SinaWeiboAuthData";
    // Weibo's answer to a post with an expired token.
    static constexpr long kExpiredTokenError = 21315;
    // The longest a post may wait for Weibo's answer (a request's time-out).
    static constexpr double kPostAnswerSeconds = 180;

    static std::shared_ptr<SinaWeiboAuth> initWithDelegate(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate);

    std::shared_ptr<SinaWeiBoLoginShareDelegate> m_delegate() const { return m_delegateRef.lock(); }
    void setM_delegate(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate) { m_delegateRef = std::move(delegate); }

    // A usable stored authorisation reports SinaWeiBoAccountExist; otherwise log out and log in.
    void TestShowLogin() override;
    void Logout() override;
    // Posts `text` (left out when empty) as a status, with the picture when there is one.
    void shareTextAndImage(const std::string& text, const std::shared_ptr<lumora::UIImage>& image);

    // Whether `SinaWeiboAuthData` holds a usable authorisation; when it does, the shared client
    // takes its token, expiry and user id.
    static bool TestHaveAuthSinaWeiBo();
    // Writes the shared client's authorisation; writes the cleared record.
    static void storeAuthData();
    static void CleanAuthData();
    static bool NSStringIsNil(const nlohmann::json* value);

    // The process's Weibo client (made by the first wrapper).
    static std::shared_ptr<lumora::SinaWeibo> sharedClient();

    void sinaweiboDidLogIn() override;
    void sinaweiboDidLogOut() override;
    void sinaweiboLogInDidCancel() override;
    void sinaweiboLogInDidFail(const std::string& reason) override;
    void requestDidFailWithError(lumora::SinaWeiboRequest& request, long errorCode) override;
    void requestDidFinishLoadingWithResult(lumora::SinaWeiboRequest& request, const nlohmann::json& result) override;

private:
    void postEnded(lumora::SinaWeiboRequest& request, int result, const char* desc);

    std::weak_ptr<SinaWeiBoLoginShareDelegate> m_delegateRef;
};
