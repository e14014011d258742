#pragma once
#include <string>

namespace lumora {
class UIApplication;
}

// Reads the Alipay client's return, whether or not a recharge page is still open.
class PayByAlipayView {
public:
    // False when the URL holds no payment result. Otherwise a claim of the open payment's result
    // (outside_payment_credit): the user hears it is being confirmed, or what the client reported.
    static bool parseURL(const std::string& url, lumora::UIApplication* application);
};
