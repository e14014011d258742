// A payment made outside the program: its result is a claim that any program could hand over.
#include "service/OutsidePayment.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using lumora::Clock;

class AskingClient : public OutsidePayment::Client {
public:
    struct Ask {
        uint64_t payment;
        Clock::TimePoint at;
    };
    void ask(const std::string&, uint64_t payment, Clock::TimePoint askedAt) override { asks.push_back({payment, askedAt}); }
    void askAgainAt(Clock::TimePoint) override {}
    void tell(OutsidePayment::Told, const std::string&) override {}

    std::vector<Ask> asks;
};

// Whatever the result says, the payment's coins may come until its bound: a reading before then
// proves no send untaken (its take beside the coins of its price reads as nothing).
TEST(OutsidePaymentTest, AResultNeverShortensThePaymentsCredit)
{
    for (const bool claimsPaid : {true, false}) {
        SCOPED_TRACE(claimsPaid ? "a result saying paid" : "a result saying not paid");
        PaidSendLedger ledger;
        ledger.clear();
        AskingClient client;
        OutsidePayment payment(ledger, client);
        payment.opens("A", "order 1", 500);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        ASSERT_TRUE(payment.resultCame(claimsPaid));
        ASSERT_EQ(client.asks.size(), 1u);
        lumora::RunLoop::main().advance(std::chrono::seconds(1));
        payment.answered(client.asks[0].payment, client.asks[0].at, false); // no coins yet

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
