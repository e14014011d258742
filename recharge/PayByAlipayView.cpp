#include "recharge/PayByAlipayView.h"

#include "platform/sdk/AlipayApi.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/OutsidePaymentCredit.h"

using namespace lumora;

namespace {
constexpr int kPaid = 9000;
}

bool PayByAlipayView::parseURL(const std::string& url, UIApplication*)
{
    auto result = AlipayApi::handleOpenURL(url);
    if (!result)
        return false;
    // Any program may hand us this link: it is told only where a payment of ours waits for it,
    // and its coins only once the service shows them.
    const bool paid = result->statusCode == kPaid;
    if (outside_payment_credit::resultCame(paid))
        std::make_shared<UIAlertView>("提示", paid ? outside_payment_credit::kConfirming : outside_payment_credit::kNotCredited,
                                      std::weak_ptr<UIAlertViewDelegate>(), "确定")
            ->show();
    return true;
}
