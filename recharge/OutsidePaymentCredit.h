#pragma once
#include <string>

// The program's one outside payment (OutsidePayment): its order asked about through the payment
// script, what it tells shown in an alert over whatever screen shows. Main thread only.
namespace outside_payment_credit {

// What the user is told of a result that claims a payment was made, until the order shows it.
inline constexpr const char* kConfirming = "正在确认充值结果，星币到账后会告诉您";
// Once the order shows the coins.
inline constexpr const char* kCredited = "充值成功！";
// Once the service can no longer credit it and the order still shows no coins, where the result
// said paid; and at once for a result that says not paid.
inline constexpr const char* kNotCredited = "未成功充值！";

// As OutsidePayment::opens and OutsidePayment::resultCame.
void opens(const std::string& account, const std::string& order, double coins);
bool resultCame(bool claimsPaid);
// Forgets the payment open, telling nothing (between tests).
void reset();

} // namespace outside_payment_credit
