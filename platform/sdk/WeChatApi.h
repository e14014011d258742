#pragma once
#include "platform/sdk/WeChatMessages.h"

#include <string>
#include <vector>

namespace lumora {

// The WeChat SDK. WeChat answers by opening our app with a URL of the registered app id's
// scheme; handleOpenURL reads it and calls the delegate, as the SDK does. Tests make those URLs
// with sendResultURL and showMessageURL.
class WeChatApi {
public:
    // False for an empty app id.
    static bool registerApp(const std::string& appId);
    static bool isWXAppInstalled();
    // Kept and answered true only when registered and WeChat is installed.
    static bool sendReq(const WeChatSendMessageReq& req);
    // True when the URL is WeChat's answer to this app; the delegate hears onReq or onResp.
    static bool handleOpenURL(const std::string& url, WeChatApiDelegate* delegate);

    static std::string sendResultURL(int errCode);
    static std::string showMessageURL(const std::string& extInfo);

    // For tests.
    static void setInstalled(bool installed);
    static const std::string& registeredAppId();
    static const std::vector<WeChatSendMessageReq>& sentRequests();
    static void reset();
};

} // namespace lumora
