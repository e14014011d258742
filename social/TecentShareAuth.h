#pragma once
#include "platform/sdk/QQOAuth.h"
#include "platform/ui/UIImage.h"
#include "shell/ui/PlatformLogin.h"
#include "shell/ui/TecentLoginShareDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// The QQ account: authorises it (a stored authorisation under `TecentAuthData` answers at once,
// otherwise QQ's authorisation inside the app), keeps a granted one, posts pictures to Tencent
// Weibo and shares news to QQ zone. Every wrapper shares the process's one QQ client, and the
// newest wrapper hears it.
class TecentShareAuth : public PlatformLogin,
                        public lumora::QQSessionDelegate,
                        public std::enable_shared_from_this<TecentShareAuth> {
public:
    static constexpr const char* kAuthDataKey = "TecentAuthData";
    // The QQ zone result codes this client names.
    enum SendResult : int {
        Sent = 0,
        QQNotInstalled = 1,
        ApiNotSupported = 2,
        MessageContentNull = 3,
        MessageContentInvalid = 4,
        MessageTypeInvalid = 5,
        AppNotRegistered = 6,
        QZoneNotSupportText = 10000,
        QZoneNotSupportImage = 10001,
        SendFailed = -1,
    };

    static std::shared_ptr<TecentShareAuth> initWithDelegate(std::weak_ptr<TecentLoginShareDelegate> delegate);

    std::shared_ptr<TecentLoginShareDelegate> m_delegate() const { return m_delegateRef.lock(); }
    void setM_delegate(std::weak_ptr<TecentLoginShareDelegate> delegate) { m_delegateRef = std::move(delegate); }

    // A usable stored authorisation reports TecentAccountExist; otherwise QQ is asked for the
    // permissions, inside the app.
    void TestShowLogin() override;
    void Logout() override;
    // A Tencent Weibo post of the picture with the text; an "api调用失败" alert when the client
    // cannot send it.
    void shareToQWeibo(const std::string& text, const std::shared_ptr<lumora::UIImage>& image);
    // A news item to QQ zone through the QQ app: the link (the web root when empty), the text
    // and the picture's URL; the result code is shown by handleSendResult.
    void shareToQZone(const std::string& text, const std::string& imageURL, const std::string& url);
    // An alert titled "Error" for a failed QQ send; nothing for a sent one or an unknown code.
    static void handleSendResult(int code);

    static bool TestHaveAuthSinaWeiBo();
    static void storeAuthData();
    static void CleanAuthData();
    static bool NSStringIsNULL(const nlohmann::json* value);

    // The permissions asked for, in order.
    static const std::vector<std::string>& permissions();
    // The process's QQ client (made by the first wrapper).
    static std::shared_ptr<lumora::QQOAuth> sharedClient();

    void qqDidLogin() override;
    void qqDidNotLogin(bool cancelled) override;
    void qqDidNotNetWork() override;
    void qqDidLogout() override;

private:
    std::weak_ptr<TecentLoginShareDelegate> m_delegateRef;
};
