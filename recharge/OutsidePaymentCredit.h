#pragma once
#include <string>

// The coins of a payment made outside the program (Alipay, UnionPay) are a credit out of the
// paid-send ledger from when the payment opens until a reading holds them: the service may credit
// them before or after the client hears the payment's result, of any amount, so no reading in
// that time proves a send was not taken. Main thread only.
namespace outside_payment_credit {

// The payment opened, for the account logged in.
void opens(const std::string& account);
// Its result came, paid or not: the service may still credit it, as a send may still be taken,
// from now. A result with no payment opened in this run (opened before a kill, whose credit the
// ledger kept) counts for the account logged in.
void resultHeard();

} // namespace outside_payment_credit
