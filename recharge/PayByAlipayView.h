#pragma once
#include <string>

namespace lumora {
class UIApplication;
}

// Reads the Alipay client's return, whether or not a recharge page is still open.
class PayByAlipayView {
public:
    // False when the URL holds no payment result. Otherwise tells the user whether the
    // recharge went through (refreshing the user's record when it did) and answers true.
    static bool parseURL(const std::string& url, lumora::UIApplication* application);
};
