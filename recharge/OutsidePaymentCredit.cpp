#include "recharge/OutsidePaymentCredit.h"

#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"

#include <optional>

namespace outside_payment_credit {
namespace {

// The payment open now. One opened over it keeps its own bound.
std::optional<PaidSendLedger::Credit> g_open;

} // namespace

void opens(const std::string& account)
{
    if (!account.empty())
        g_open = paid_send_evidence::creditLeaves(account, PaidSendLedger::kOutsidePaymentMayCreditFor);
}

void resultHeard()
{
    const std::string account = g_open ? g_open->account : UserInfo::sharedInstance().userId;
    if (!account.empty())
        paid_send_evidence::creditLeaves(account);
    // Its bound from the payment's opening gives way to the one from now.
    if (g_open)
        paid_send_evidence::credited(*g_open, 0);
    g_open.reset();
}

} // namespace outside_payment_credit
