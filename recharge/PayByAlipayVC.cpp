/*
 * Takes an Alipay recharge from the amount entered to the handover: the amount is checked, an
 * order text is requested for it, and that text is given to the Alipay SDK. Only a payment the SDK
 * reports as handed over is opened in outside_payment_credit, which follows it from there. The
 * coin count is fixed at submission and travels with the request to that point.
 */
#include "recharge/PayByAlipayVC.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/AlipayApi.h"
#include "platform/sdk/ReturnLink.h"
#include "recharge/OutsidePaymentCredit.h"
#include "recharge/PaymentRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"
#include "shell/ui/OtherApplicationLink.h"

using namespace lumora;

namespace {

// The service's number of the order, which the order text carries as "out_trade_no".
std::string orderNumberOf(const std::string& order)
{
    const auto fields = ReturnLink::parse("order://?" + order);
    return fields ? fields->field("out_trade_no") : std::string();
}

} // namespace

PayByAlipayVC::~PayByAlipayVC() { NotificationCenter::defaultCenter().removeObserver(this); }

void PayByAlipayVC::viewDidLoad()
{
    PayByThirdBaseVC::viewDidLoad();
    auto self = std::static_pointer_cast<PayByAlipayVC>(shared_from_this());
    // The handler receives the page as an argument instead of capturing self, so the stored lambda
    // does not itself keep the page alive.
    NotificationCenter::defaultCenter().addObserver<PayByAlipayVC>(
        self, [](PayByAlipayVC& page, const Notification&) { page.userInfoChange(); }, LUMORA_USERINFO_CHANGE);
    openAs("支付宝充值");
}

void PayByAlipayVC::userInfoChange() { showAccount(); }

void PayByAlipayVC::actionSubmit(UIButton*)
{
    if (!checkAmountAndShowProgress())
        return;
    const UserInfo& user = UserInfo::sharedInstance();
    auto self = std::static_pointer_cast<PayByAlipayVC>(shared_from_this());
    // Computed before the request leaves and captured by value, so a change of fee while waiting
    // cannot alter the coins expected for this order.
    const double coins = double(fee) * kCoinsPerYuan;
    // The captured self keeps the page alive until the reply has been handled.
    PaymentRequest::order(HttpRequestMethod::packageGetAlixPayOrderString(user.userId, user.halvaneId, fee),
                        [self, coins](const std::optional<nlohmann::json>& reply) {
                            // Comes before the reply is examined, so the progress display also
                            // ends when no order came back.
                            self->hideProgress();
                            if (auto order = self->orderIn(reply, "actionUrl"))
                                self->payOrder(*order, coins);
                        });
}

void PayByAlipayVC::payOrder(const std::string& order, double coins)
{
    const int answer = AlipayApi::pay(order, kAppScheme);
    // Opened only after the handover; a missing client or a signature error leaves no payment
    // waiting for a result.
    if (answer == AlipayPayHandedOver)
        outside_payment_credit::opens(orderNumberOf(order), coins);
    if (answer == AlipayPayNotInstalled) {
        auto alert = alertViewWithMessage("您还没有安装支付宝快捷支付，请先安装。",
                                          std::static_pointer_cast<PayByAlipayVC>(shared_from_this()), {"确定", "取消"});
        // The tag lets the delegate method tell this alert from others that report to the same
        // page.
        alert->setTag(kNotInstalledAlertTag);
        alert->show();
    } else if (answer == AlipayPaySignatureError) {
        Log::write("签名错误！");
    }
}

void PayByAlipayVC::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Index 0 is "确定", the first title passed in payOrder; "取消" at index 1 does nothing here.
    if (alertView->tag() == kNotInstalledAlertTag && buttonIndex == 0)
        OtherApplicationLink::open(kAlipayStorePage);
}

std::shared_ptr<UIAlertView> PayByAlipayVC::alertViewWithMessage(const std::string& message,
                                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                                 const std::vector<std::string>& buttons)
{
    // The alert takes its first title apart from the rest: {"确定", "取消"} splits into "确定" and
    // {"取消"}. The empty check matters because front() and begin() + 1 are undefined on an empty
    // vector.
    const std::string first = buttons.empty() ? std::string() : buttons.front();
    const std::vector<std::string> others = buttons.empty() ? std::vector<std::string>()
                                                            : std::vector<std::string>(buttons.begin() + 1, buttons.end());
    return std::make_shared<UIAlertView>("提示", message, std::move(delegate), first, others);
}
