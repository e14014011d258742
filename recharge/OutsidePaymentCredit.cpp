#include "recharge/OutsidePaymentCredit.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/PaymentRequest.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/OutsidePayment.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"

#include <memory>

using namespace lumora;

namespace outside_payment_credit {
namespace {

bool showsCredited(const nlohmann::json& reply)
{
    const auto status = reply.find("status");
    return status != reply.end() && status->is_number() && status->get<double>() == 1;
}

class ProgramClient : public OutsidePayment::Client {
public:
    ~ProgramClient() override { RunLoop::main().cancelPerforms(this); }

    void ask(const std::string& order, uint64_t payment, Clock::TimePoint askedAt) override;
    void askAgainAt(Clock::TimePoint at) override
    {
        RunLoop::main().cancelPerforms(this);
        RunLoop::main().performAfter(
            std::max<Clock::Duration>(at - Clock::now(), Clock::Duration::zero()), this, "ask", [this] { payment().askAgain(); },
            RunLoopMode::Common);
    }
    void tell(OutsidePayment::Told told, const std::string& payer) override
    {
        const bool credited = told == OutsidePayment::Told::Credited;
        Log::write(credited ? "a payment's order shows its coins" : "a payment's order shows no coins at its bound");
        if (credited && UserInfo::sharedInstance().isLogin && UserInfo::sharedInstance().userId == payer) {
            BalanceReadings::changeKnown(); // the cached balance is behind until read again
            HttpResponseParseMethod::GetUserInfo(payer, nullptr);
        }
        std::make_shared<UIAlertView>("提示", credited ? kCredited : kNotCredited, std::weak_ptr<UIAlertViewDelegate>(), "确定")
            ->show();
    }

    OutsidePayment& payment() { return m_payment; }

private:
    OutsidePayment m_payment{paid_send_evidence::ledger(), *this};
};

std::unique_ptr<ProgramClient>& program()
{
    static std::unique_ptr<ProgramClient> client = std::make_unique<ProgramClient>();
    return client;
}
// Which payment rule answers go to: a reset starts another.
uint64_t g_rule = 0;

void ProgramClient::ask(const std::string& order, uint64_t payment, Clock::TimePoint askedAt)
{
    PaymentRequest::get(HttpRequestMethod::packageGetPhoneRechargeResult(order),
                        [rule = g_rule, payment, askedAt](const std::optional<nlohmann::json>& reply) {
                            if (reply && rule == g_rule) // no answer, or one to a rule reset since
                                program()->payment().answered(payment, askedAt, showsCredited(*reply));
                        });
}

} // namespace

void opens(const std::string& account, const std::string& order, double coins)
{
    program()->payment().opens(account, order, coins);
}

bool resultCame(bool claimsPaid) { return program()->payment().resultCame(claimsPaid); }

void reset()
{
    ++g_rule;
    program() = std::make_unique<ProgramClient>();
}

} // namespace outside_payment_credit
