#include "recharge/PayByAlipayView.h"

#include "platform/sdk/AlipayApi.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/OutsidePaymentCredit.h"
#include "service/BalanceReadings.h"
#include "service/HttpResponseParseMethod.h"
#include "service/UserInfo.h"

using namespace lumora;

namespace {
constexpr int kPaid = 9000;
}

bool PayByAlipayView::parseURL(const std::string& url, UIApplication*)
{
    auto result = AlipayApi::handleOpenURL(url);
    if (!result)
        return false;
    const bool paid = result->statusCode == kPaid;
    outside_payment_credit::resultHeard(); // paid or not, as the service will have it
    std::make_shared<UIAlertView>("提示", paid ? "充值成功！" : "未成功充值！", std::weak_ptr<UIAlertViewDelegate>(), "确定")
        ->show();
    if (paid) {
        BalanceReadings::changeKnown(); // credited: the cached balance is behind until read again
        HttpResponseParseMethod::GetUserInfo(UserInfo::sharedInstance().userId, nullptr);
    }
    return true;
}
