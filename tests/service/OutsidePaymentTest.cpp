// The outside payment's rule alone, with a client that records what it is asked to do and tell.
#include "service/OutsidePayment.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using PaymentTold = OutsidePayment::Told;

struct RecordingClient : OutsidePayment::Client {
    std::vector<uint64_t> asks; // the payment each ask was about
    std::vector<lumora::Clock::TimePoint> askedAt;
    std::vector<PaymentTold> told;
    void ask(const std::string&, uint64_t payment, lumora::Clock::TimePoint at) override
    {
        asks.push_back(payment);
        askedAt.push_back(at);
    }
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

// Whatever the result says, the payment's coins may come until its bound: a reading before then
// proves no send untaken (its take beside the coins of its price reads as nothing).
TEST(OutsidePaymentTest, AResultNeverShortensThePaymentsCredit)
{
    using lumora::Clock;
    for (const bool claimsPaid : {true, false}) {
        SCOPED_TRACE(claimsPaid ? "a result saying paid" : "a result saying not paid");
        PaidSendLedger ledger;
        ledger.clear();
        RecordingClient client;
        OutsidePayment payment(ledger, client);
        payment.opens({"A", "晚风听歌", "order 1", 500}, std::nullopt);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        payment.resultCame(claimsPaid ? OutsidePayment::Reported::PaidOrPending : OutsidePayment::Reported::Failed);
        ASSERT_EQ(client.asks.size(), 1u);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        payment.answered(client.asks[0], client.askedAt[0], OutsidePayment::Answer::NotCredited); // no coins yet

        PaidSendLedger::Entry broadcast;
        broadcast.account = "A";
        broadcast.what = "广播";
        broadcast.amount = -500;
        broadcast.since = Clock::now();
        const uint64_t id = ledger.add(broadcast, 1000, Clock::now()).id;
        ledger.watched(id, PaidSendLedger::Told::NotCharged);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        ledger.reading("A", 1000, Clock::now(), Clock::now());
        ASSERT_TRUE(ledger.find(id));
        EXPECT_EQ(ledger.find(id)->state, PaidSendLedger::State::Unknown) << "the coins of its price may be in it";
        ledger.clear();
    }
}

} // namespace
