/*
 * Runs one card payment from submit to result. Submitting sends the amount and card type to the
 * service, and the "tn" in its reply starts the plug-in, with this object as the delegate that
 * hears the outcome. A plug-in that starts opens an entry in outside_payment_credit, and the
 * result that comes back is reported there too. Success also sends a user info request, which ends
 * in GetUserInfoFinish.
 */
#include "recharge/UnionPayCardVC.h"

#include "platform/ui/UIAlertView.h"
#include "recharge/OutsidePaymentCredit.h"
#include "recharge/PaymentRequest.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/UserInfo.h"

using namespace lumora;

UnionPayCardVC::UnionPayCardVC(std::string title, std::string cardType)
    : m_title(std::move(title))
    , m_cardType(std::move(cardType))
{
}

void UnionPayCardVC::viewDidLoad()
{
    PayByThirdBaseVC::viewDidLoad();
    openAs(m_title);
}

void UnionPayCardVC::actionSubmit(UIButton*)
{
    if (!checkAmountAndShowProgress())
        return;
    const UserInfo& user = UserInfo::sharedInstance();
    auto self = std::static_pointer_cast<UnionPayCardVC>(shared_from_this());
    // Worked out before the request goes, so the coins noted for the order belong to the fee sent,
    // even if fee changes while the reply is awaited.
    const double coins = double(fee) * kCoinsPerYuan;
    PaymentRequest::order(HttpRequestMethod::packageGetUnionPayTN(user.userId, user.halvaneId, m_cardType, fee),
                        [self, coins](const std::optional<nlohmann::json>& reply) {
                            self->hideProgress();
                            // The callback's strong self keeps the page alive until the reply.
                            // Without a tn the plug-in isn't started, and no credit entry is
                            // opened unless startPay returns true.
                            auto tn = self->orderIn(reply, "tn");
                            if (tn && UnionPayPlugin::startPay(*tn, kPluginMode, self, self))
                                outside_payment_credit::opens(*tn, coins);
                        });
}

// The plug-in's word is a claim, told in the words of every payment's result.
void UnionPayCardVC::unionPayPluginResult(const std::string& result)
{
    // A word other than "success" or "cancel", an empty one included, counts as Failed.
    outside_payment_credit::resultCame(result == "success"  ? OutsidePayment::Reported::PaidOrPending
                                       : result == "cancel" ? OutsidePayment::Reported::Cancelled
                                                            : OutsidePayment::Reported::Failed);
    if (result == "success") {
        BalanceReadings::changeKnown(); // it may be credited: the cached balance may be behind until read again
        HttpResponseParseMethod::GetUserInfo(UserInfo::sharedInstance().userId,
                                             std::static_pointer_cast<UnionPayCardVC>(shared_from_this()));
    }
}

void UnionPayCardVC::GetUserInfoFinish(int32_t status, const std::string& desc)
{
    // Status 0 means the user info was read, so the account display is refreshed; another status
    // shows desc in an alert.
    if (status == 0) {
        showAccount();
        return;
    }
    std::make_shared<UIAlertView>("", desc, std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
}
