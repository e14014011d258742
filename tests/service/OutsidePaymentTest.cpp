// The outside payment's rule alone, with a client that records what it is asked to do and tell.
#include "service/OutsidePayment.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using PaymentTold = OutsidePayment::Told;

struct RecordingClient : OutsidePayment::Client {
    std::vector<uint64_t> asks; // the payment each ask was about
    std::vector<PaymentTold> told;
    void ask(const std::string&, uint64_t payment, lumora::Clock::TimePoint) override { asks.push_back(payment); }
    void askAgainAt(lumora::Clock::TimePoint) override {}
    void tell(PaymentTold t, const OutsidePayment::Payment&) override { told.push_back(t); }
};

// A rise of the payer's balance by the payment's coins may be the payment: told as seen, once, and
// only where the order is not about to tell (a result came and it is asked: its next answer
// decides, and one that shows the coins says more).
TEST(OutsidePaymentTest, ARiseOfItsCoinsIsToldAsSeenWhereTheOrderDidNotShowThem)
{
    const struct {
        const char* what;
        std::function<void(OutsidePayment&, RecordingClient&)> play;
        std::vector<PaymentTold> told;
    } cases[] = {
        {"no result came", [](OutsidePayment& p, RecordingClient&) { p.balanceRead("A", 2000); }, {PaymentTold::RoseBy}},
        {"the order's next answer shows the coins",
         [](OutsidePayment& p, RecordingClient& c) {
             p.resultCame(OutsidePayment::Reported::PaidOrPending);
             p.balanceRead("A", 2000);
             p.answered(c.asks.back(), lumora::Clock::now(), OutsidePayment::Answer::Credited);
         },
         {PaymentTold::Confirming, PaymentTold::Credited}},
        {"the order's next answer shows none",
         [](OutsidePayment& p, RecordingClient& c) {
             p.resultCame(OutsidePayment::Reported::Cancelled);
             p.balanceRead("A", 2000);
             p.answered(c.asks.back(), lumora::Clock::now(), OutsidePayment::Answer::NotCredited);
         },
         {PaymentTold::Cancelled, PaymentTold::RoseBy}},
        {"rises of another size, or of another account",
         [](OutsidePayment& p, RecordingClient&) {
             p.balanceRead("A", 1500);
             p.balanceRead("B", 2500);
         },
         {}},
        {"the same rise twice",
         [](OutsidePayment& p, RecordingClient&) {
             p.balanceRead("A", 2000);
             p.balanceRead("A", 1000);
             p.balanceRead("A", 2000);
         },
         {PaymentTold::RoseBy}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaidSendLedger ledger;
        ledger.clear();
        RecordingClient client;
        OutsidePayment payment(ledger, client);
        payment.opens({"A", "晚风听歌", "20140001", 1000}, 1000.0);
        c.play(payment, client);
        EXPECT_EQ(client.told, c.told);
    }
}

} // namespace
