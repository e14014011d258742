#include "recharge/PayByAlipayView.h"

#include "platform/sdk/AlipayApi.h"
#include "recharge/OutsidePaymentCredit.h"

using namespace lumora;

namespace {

// What the Alipay client's result status reports: paid; still processing, its result unknown, or
// the network lost, each of which a paid payment may report; cancelled by the user; anything else
// is a failure.
OutsidePayment::Reported reportedBy(int statusCode)
{
    switch (statusCode) {
    case 9000:
    case 8000:
    case 6004:
    case 6002: return OutsidePayment::Reported::PaidOrPending;
    case 6001: return OutsidePayment::Reported::Cancelled;
    default: return OutsidePayment::Reported::Failed;
    }
}

} // namespace

bool PayByAlipayView::parseURL(const std::string& url, UIApplication*)
{
    auto result = AlipayApi::handleOpenURL(url);
    if (!result)
        return false;
    // Any program may hand us this link: it is told only where a payment of ours waits for it, as
    // what the Alipay client reported, and its coins only once the service shows them.
    outside_payment_credit::resultCame(reportedBy(result->statusCode));
    return true;
}
