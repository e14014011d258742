/*
 * Ties one OutsidePayment rule to the running program: balance readings go in through a listener,
 * questions about an order go out through PaymentRequest, and what the rule tells becomes an
 * alert. A single ProgramClient both holds the rule and serves as its client, so asking, asking
 * again and telling share one object. Each question carries the rule number it was sent under,
 * which is how a reply that outlives a reset is dropped.
 */
#include "recharge/OutsidePaymentCredit.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/PaymentRequest.h"
#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"

#include <memory>

using namespace lumora;

namespace outside_payment_credit {
namespace {

using Told = OutsidePayment::Told;

// Only a numeric status decides: {"status": 1} gives Credited and {"status": 0} gives NotCredited.
// A missing reply, a non-object or the text "1" gives NoStatus, so an unreadable reply is not
// taken for a refusal.
OutsidePayment::Answer answerIn(const std::optional<nlohmann::json>& reply)
{
    if (!reply || !reply->is_object())
        return OutsidePayment::Answer::NoStatus;
    const auto status = reply->find("status");
    if (status == reply->end() || !status->is_number())
        return OutsidePayment::Answer::NoStatus;
    return status->get<double>() == 1 ? OutsidePayment::Answer::Credited : OutsidePayment::Answer::NotCredited;
}

bool loggedIn(const std::string& account)
{
    const UserInfo& user = UserInfo::sharedInstance();
    return user.isLogin && user.userId == account;
}

std::string words(Told told, const OutsidePayment::Payment& payment)
{
    switch (told) {
    case Told::Confirming: return kConfirming;
    case Told::Cancelled: return kReportedCancelled;
    case Told::Failed: return kReportedFailed;
    case Told::RoseBy: return stringWithFormat(kRoseBy, payment.coins);
    case Told::Credited:
        // The short message would mislead someone logged in to another account, so that case names
        // the payer, by account id when no name was recorded.
        return loggedIn(payment.account)
                   ? kCredited
                   : stringWithFormat(kCreditedTo, (payment.accountName.empty() ? payment.account : payment.accountName).c_str());
    case Told::NotCredited: return kNotCredited;
    case Told::Unconfirmed: return kUnconfirmed;
    case Told::RoseByUnconfirmed: return stringWithFormat(kUnconfirmedRoseBy, payment.coins);
    }
    return {};
}

class ProgramClient : public OutsidePayment::Client {
public:
    ProgramClient()
    {
        // A reading is reported under the user id held when it arrives, which need not be the
        // payer's.
        BalanceReadings::listen(this, [this](double coins, Clock::TimePoint asOf) {
            m_payment.balanceRead(UserInfo::sharedInstance().userId, coins, asOf);
        });
    }
    ~ProgramClient() override
    {
        // The listener and the delayed ask both capture this, so both must be withdrawn before the
        // object goes.
        BalanceReadings::stopListening(this);
        RunLoop::main().cancelPerforms(this);
    }

    void ask(const std::string& order, uint64_t payment, Clock::TimePoint askedAt) override;
    void askAgainAt(Clock::TimePoint at) override
    {
        // Dropping the earlier timer first leaves at most one ask scheduled. A time already past,
        // say 3 seconds ago, is raised from -3 s to zero and asks without further delay.
        RunLoop::main().cancelPerforms(this);
        RunLoop::main().performAfter(
            std::max<Clock::Duration>(at - Clock::now(), Clock::Duration::zero()), this, "ask", [this] { payment().askAgain(); },
            RunLoopMode::Common);
    }
    void tell(Told told, const OutsidePayment::Payment& payment) override
    {
        const std::string message = words(told, payment);
        Log::write(told == Told::Credited ? "a payment's order shows its coins: " + message : "told of a payment: " + message);
        // The record is fetched again only while the payer is logged in, since these coins do not
        // change another account's balance.
        if (told == Told::Credited && loggedIn(payment.account)) {
            BalanceReadings::changeKnown(); // the cached balance is behind until read again
            HttpResponseParseMethod::GetUserInfo(payment.account, nullptr);
        }
        if (auto shown = m_alert.lock(); shown && shown->isVisible())
            shown->dismissWithClickedButtonIndex(shown->cancelButtonIndex(), false);
        auto alert = std::make_shared<UIAlertView>("提示", message, std::weak_ptr<UIAlertViewDelegate>(), "确定");
        alert->show();
        m_alert = alert;
    }

    OutsidePayment& payment() { return m_payment; }

private:
    // Constructed before the constructor body starts listening, so a reading cannot arrive ahead
    // of the rule.
    OutsidePayment m_payment{paid_send_evidence::ledger(), *this};
    std::weak_ptr<UIAlertView> m_alert; // the payment's word shown last
};

// Returned by reference to the owning pointer so that reset() can replace the client.
std::unique_ptr<ProgramClient>& program()
{
    static std::unique_ptr<ProgramClient> client = std::make_unique<ProgramClient>();
    return client;
}
// Which payment rule answers go to: a reset starts another.
uint64_t g_rule = 0;

void ProgramClient::ask(const std::string& order, uint64_t payment, Clock::TimePoint askedAt)
{
    // The callback captures numbers rather than this, so a reply arriving after the client was
    // destroyed does not touch it. The payment number and the asking time go back with the answer.
    PaymentRequest::get(HttpRequestMethod::packageGetPhoneRechargeResult(order),
                        [rule = g_rule, payment, askedAt](const std::optional<nlohmann::json>& reply) {
                            if (rule == g_rule) // not an answer to a rule reset since
                                program()->payment().answered(payment, askedAt, answerIn(reply));
                        });
}

} // namespace

void opens(const std::string& order, double coins)
{
    const UserInfo& user = UserInfo::sharedInstance();
    // A cached balance that is not current is passed as nullopt, so the rule does not take an
    // outdated figure for the balance shown at opening.
    const bool shownIsRead = user.isLogin && BalanceReadings::cachedIsCurrent();
    program()->payment().opens({user.userId, user.userName, order, coins}, shownIsRead ? std::optional(user.coin) : std::nullopt);
}

void resultCame(OutsidePayment::Reported reported) { program()->payment().resultCame(reported); }

void reset()
{
    // A question sent under rule 0 fails the comparison once this is 1. The new client starts
    // listening before the old one is destroyed, and each is registered under its own address, so
    // the old one's destructor removes only its own listener and timers.
    ++g_rule;
    program() = std::make_unique<ProgramClient>();
}

} // namespace outside_payment_credit
