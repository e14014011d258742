// The outside payment's rule alone, with a client that records what it is asked to do and tell.
#include "service/OutsidePayment.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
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

// A payment of 1000 coins that account A opened, on a ledger of nothing else.
struct OpenedPayment {
    PaidSendLedger ledger;
    RecordingClient client;
    OutsidePayment payment{(ledger.clear(), ledger), client};
    OpenedPayment() { payment.opens({"A", "晚风听歌", "20140001", 1000}, 1000.0); }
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
        {"no result came", [](OutsidePayment& p, RecordingClient&) { p.balanceRead("A", 2000, lumora::Clock::now()); }, {PaymentTold::RoseBy}},
        {"the order's next answer shows the coins",
         [](OutsidePayment& p, RecordingClient& c) {
             p.resultCame(OutsidePayment::Reported::PaidOrPending);
             p.balanceRead("A", 2000, lumora::Clock::now());
             p.answered(c.asks.back(), lumora::Clock::now(), OutsidePayment::Answer::Credited);
         },
         {PaymentTold::Confirming, PaymentTold::Credited}},
        {"the order's next answer shows none",
         [](OutsidePayment& p, RecordingClient& c) {
             p.resultCame(OutsidePayment::Reported::Cancelled);
             p.balanceRead("A", 2000, lumora::Clock::now());
             p.answered(c.asks.back(), lumora::Clock::now(), OutsidePayment::Answer::NotCredited);
         },
         {PaymentTold::Cancelled, PaymentTold::RoseBy}},
        {"rises of another size, or of another account",
         [](OutsidePayment& p, RecordingClient&) {
             p.balanceRead("A", 1500, lumora::Clock::now());
             p.balanceRead("B", 2500, lumora::Clock::now());
         },
         {}},
        {"the same rise twice",
         [](OutsidePayment& p, RecordingClient&) {
             p.balanceRead("A", 2000, lumora::Clock::now());
             p.balanceRead("A", 1000, lumora::Clock::now());
             p.balanceRead("A", 2000, lumora::Clock::now());
         },
         {PaymentTold::RoseBy}},
        {"a result reporting it not paid after the rise: never a word that it failed",
         [](OutsidePayment& p, RecordingClient&) {
             p.balanceRead("A", 2000, lumora::Clock::now());
             p.resultCame(OutsidePayment::Reported::Cancelled);
             p.resultCame(OutsidePayment::Reported::Failed);
         },
         {PaymentTold::RoseBy}},
        {"a rise read once the service could no longer credit it",
         [](OutsidePayment& p, RecordingClient&) {
             lumora::RunLoop::main().advance(PaidSendLedger::kOutsidePaymentMayCreditFor + std::chrono::seconds(1));
             p.balanceRead("A", 2000, lumora::Clock::now());
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedPayment opened;
        auto& [ledger, client, payment] = opened;
        c.play(payment, client);
        EXPECT_EQ(client.told, c.told);
    }
}

// The answer to the ask at the bound is the last word, told where the user was told the order is
// being confirmed: that it was not credited only where its status says so and no rise of its coins
// was seen; after such a rise, that it could not be confirmed, with the rise (told once).
TEST(OutsidePaymentTest, AtTheBoundARiseOfItsCoinsIsToldNeverThatItFailed)
{
    using Answer = OutsidePayment::Answer;
    const struct {
        const char* what;
        OutsidePayment::Reported reported;
        bool riseToldEarlier;  // read and told before the bound
        bool riseJustBefore;   // read as the last ask is out: the bound's word tells it
        Answer last;
        std::vector<PaymentTold> told; // from the bound
    } cases[] = {
        {"no rise, the order answers none", OutsidePayment::Reported::PaidOrPending, false, false, Answer::NotCredited,
         {PaymentTold::NotCredited}},
        {"no rise, no status", OutsidePayment::Reported::PaidOrPending, false, false, Answer::NoStatus,
         {PaymentTold::Unconfirmed}},
        {"a rise told, the order answers none", OutsidePayment::Reported::PaidOrPending, true, false,
         Answer::NotCredited, {PaymentTold::RoseByUnconfirmed}},
        {"a rise told, no status", OutsidePayment::Reported::PaidOrPending, true, false, Answer::NoStatus,
         {PaymentTold::RoseByUnconfirmed}},
        {"a rise seen as the last ask is out", OutsidePayment::Reported::PaidOrPending, false, true,
         Answer::NotCredited, {PaymentTold::RoseByUnconfirmed}},
        {"a rise seen as the last ask is out, told cancelled", OutsidePayment::Reported::Cancelled, false, true,
         Answer::NotCredited, {PaymentTold::RoseBy}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenedPayment opened;
        auto& [ledger, client, payment] = opened;
        payment.resultCame(c.reported);
        if (c.riseToldEarlier) {
            payment.balanceRead("A", 2000, lumora::Clock::now());
            payment.answered(client.asks.back(), client.askedAt.back(), Answer::NotCredited);
        }
        lumora::RunLoop::main().advance(PaidSendLedger::kOutsidePaymentMayCreditFor);
        payment.askAgain();
        if (c.riseJustBefore)
            payment.balanceRead("A", 2000, client.askedAt.back());
        client.told.clear();
        payment.answered(client.asks.back(), client.askedAt.back(), c.last);
        EXPECT_EQ(client.told, c.told);
        payment.askAgain();
        EXPECT_EQ(client.asks.size(), 2u) << "the bound's answer ends it";
    }
}

// Whatever the result says, the payment's coins may come until its bound: a reading before then
// proves no send untaken (its take beside the coins of its price reads as nothing).
TEST(OutsidePaymentTest, AResultNeverShortensThePaymentsCredit)
{
    using lumora::Clock;
    using Reported = OutsidePayment::Reported;
    const std::pair<Reported, const char*> results[] = {
        {Reported::PaidOrPending, "a result saying paid"},
        {Reported::Cancelled, "a result saying cancelled"},
        {Reported::Failed, "a result saying failed"},
    };
    for (const auto& [reported, what] : results) {
        SCOPED_TRACE(what);
        PaidSendLedger ledger;
        ledger.clear();
        RecordingClient client;
        OutsidePayment payment(ledger, client);
        payment.opens({"A", "晚风听歌", "order 1", 500}, std::nullopt);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        payment.resultCame(reported);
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
