#pragma once
#include <string>

// A payment made outside the program (Alipay, UnionPay). Its coins are a credit out of the
// paid-send ledger from when the payment opens until the service can no longer credit it, or the
// order's answer shows it credited: the service may credit it at any moment in that time, of any
// amount, so no reading then proves a send was not taken. Its result comes from another program
// (the Alipay client's return link, the plug-in's callback), which any program could forge: a
// claim, which never shortens the credit. With no payment of this run open it changes nothing;
// otherwise the service is asked about the order until it shows the coins, and only then is the
// user told they came. Main thread only.
namespace outside_payment_credit {

// What the user is told of a result that claims a payment was made, until the order shows it.
inline constexpr const char* kConfirming = "正在确认充值结果，星币到账后会告诉您";
// Once the order shows the coins.
inline constexpr const char* kCredited = "充值成功！";
// Once the service can no longer credit it and the order still shows no coins, where the result
// said paid.
inline constexpr const char* kNotCredited = "未成功充值！";
// How often the order is asked about once a result came.
inline constexpr double kAskSeconds = 5;

// The payment opened for `account`, its payer, under the service's order number `order`, for
// `coins`. One opened over it is the one open from then; the earlier keeps its credit's bound.
void opens(const std::string& account, const std::string& order, double coins);
// Its result came from the other program, saying paid or not: false, and nothing changed, when
// no payment of this run is open (a result after a kill, or one no payment asked for). Otherwise
// the order is asked about from now: the coins are told once it shows them, and, where the result
// said paid, their absence once the service can no longer credit it.
bool resultCame(bool claimsPaid);
// Forgets the payment open, telling nothing (between tests).
void reset();

} // namespace outside_payment_credit
