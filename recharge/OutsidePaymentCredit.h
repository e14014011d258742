#pragma once
#include "service/OutsidePayment.h"

#include <string>

// The program's one outside payment (OutsidePayment): its order asked about through the payment
// script, the payer's balance readings heard, what it tells shown in an alert over whatever
// screen shows, the payment's latest word in place of one still shown. Main thread only.
namespace outside_payment_credit {

// A result that reports the payment paid, or that its client could not tell, until the order
// shows the coins.
inline constexpr const char* kConfirming = "正在确认充值结果，星币到账后会告诉您";
// A result that reports it cancelled or failed: what its client said, and the order still asked.
// Each sentence a line of the alert.
inline constexpr const char* kReportedCancelled = "支付客户端报告您的这次支付已取消。如仍有星币到账，会告诉您";
inline constexpr const char* kReportedFailed = "支付客户端报告您的这次支付失败了。如仍有星币到账，会告诉您";
// A reading of the payer's balance rose by the payment's coins (a format of the coins).
inline constexpr const char* kRoseBy = "星币余额增加了%.0f，\n可能是这次充值已到账";
// Once the order shows the coins; with the payer's name where another account, or none, is
// logged in now.
inline constexpr const char* kCredited = "充值成功！";
inline constexpr const char* kCreditedTo = "充值成功！星币已充入账号%s";
// After kConfirming, once the service can no longer credit it: the order shows no coins, or its
// last ask brought no status.
inline constexpr const char* kNotCredited = "未成功充值！";
inline constexpr const char* kUnconfirmed = "无法确认充值结果，请稍后在左侧菜单查看星币余额";
// As either, where a reading of the payer's balance rose by the payment's coins: what was seen,
// never that it failed (a format of the coins).
inline constexpr const char* kUnconfirmedRoseBy = "无法确认充值结果，\n但星币余额增加了%.0f，\n可能是这次充值已到账";

// As OutsidePayment::opens, for the account logged in, and OutsidePayment::resultCame.
void opens(const std::string& order, double coins);
void resultCame(OutsidePayment::Reported reported);
// Forgets the payment open, telling nothing (between tests).
void reset();

} // namespace outside_payment_credit
