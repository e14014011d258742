#include "recharge/OutsidePaymentCredit.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/PaymentRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"

#include <optional>

using namespace lumora;

namespace outside_payment_credit {
namespace {

struct OpenPayment {
    PaidSendLedger::Credit credit;
    std::string order;
    double coins = 0;
    bool asked = false;       // a result came: the order is asked about
    bool claimedPaid = false; // one said paid: the user waits to hear the coins came
};
std::optional<OpenPayment> g_open;
// Whose asks are withdrawn when the payment gives way to another or ends.
const char g_asks = 0;

void tell(const char* message)
{
    std::make_shared<UIAlertView>("提示", message, std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
}

Clock::TimePoint boundOf(const PaidSendLedger::Credit& credit)
{
    return credit.leftAt + PaidSendLedger::kOutsidePaymentMayCreditFor;
}

bool showsCredited(const std::optional<nlohmann::json>& reply)
{
    const auto status = reply ? reply->find("status") : nlohmann::json::const_iterator();
    return reply && status != reply->end() && status->is_number() && status->get<double>() == 1;
}

void ask();

// The order's answer to an ask that left at `askedAt`, about the payment of `credit`.
void answered(uint64_t credit, Clock::TimePoint askedAt, const std::optional<nlohmann::json>& reply)
{
    if (!g_open || g_open->credit.id != credit)
        return; // it ended meanwhile, or gave way to another
    if (showsCredited(reply)) {
        const OpenPayment paid = *g_open;
        g_open.reset();
        RunLoop::main().cancelPerforms(&g_asks);
        paid_send_evidence::credited(paid.credit, paid.coins); // to the payer, whoever is logged in
        if (UserInfo::sharedInstance().userId == paid.credit.account)
            HttpResponseParseMethod::GetUserInfo(paid.credit.account, nullptr);
        return tell(kCredited);
    }
    // The service can no longer credit it: an answer to an ask from then on is the last word.
    if (reply && askedAt >= boundOf(g_open->credit)) {
        const bool waited = g_open->claimedPaid;
        g_open.reset();
        RunLoop::main().cancelPerforms(&g_asks);
        if (waited)
            tell(kNotCredited);
    }
}

void ask()
{
    if (!g_open)
        return;
    const uint64_t credit = g_open->credit.id;
    const Clock::TimePoint now = Clock::now();
    PaymentRequest::get(HttpRequestMethod::packageGetPhoneRechargeResult(g_open->order),
                        [credit, now](const std::optional<nlohmann::json>& reply) { answered(credit, now, reply); });
    // Asked again until an ask leaves once the service can no longer credit it.
    if (now < boundOf(g_open->credit)) {
        const auto next = std::min<Clock::Duration>(seconds(kAskSeconds), boundOf(g_open->credit) - now);
        RunLoop::main().performAfter(next, &g_asks, "ask", [] { ask(); }, RunLoopMode::Common);
    }
}

} // namespace

void opens(const std::string& account, const std::string& order, double coins)
{
    if (account.empty())
        return;
    RunLoop::main().cancelPerforms(&g_asks);
    g_open = OpenPayment{paid_send_evidence::creditLeaves(account, PaidSendLedger::kOutsidePaymentMayCreditFor), order,
                         coins};
}

bool resultCame(bool claimsPaid)
{
    if (!g_open || Clock::now() >= boundOf(g_open->credit)) {
        Log::write("a payment's result came with no payment of ours open: nothing changes");
        return false;
    }
    g_open->claimedPaid = g_open->claimedPaid || claimsPaid;
    if (!g_open->asked) {
        g_open->asked = true;
        ask();
    }
    return true;
}

void reset()
{
    RunLoop::main().cancelPerforms(&g_asks);
    g_open.reset();
}

} // namespace outside_payment_credit
