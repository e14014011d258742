// Money as a user spends it.
#include "tests/journeys/Journey.h"

#include "platform/sdk/AlipayApi.h"
#include "tests/testkit/ProgramRun.h"

#include <algorithm>

namespace lumora {
class MoneyJourney : public Journey {
protected:
    size_t asksAboutOrders() const
    {
        const auto requests = service.requests();
        return std::count_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
            return r.path == "/index.php" && fieldValue(r.fields, "action") == "getRechargeResult";
        });
    }
};

TEST_F(MoneyJourney, AStorePurchaseIsCreditedOnceToThePayer)
{
    const long long before = service.wallets().balance("10001");
    play("store-purchase.steps", {"--remember-login", "lumora_demo:demo1234"});

    const auto requests = service.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const ReceivedRequest& r) { return r.path == "/pay/confirm.php"; }),
              1)
        << "the purchase was confirmed once";
    EXPECT_EQ(service.wallets().balance("10001"), before + 2000) << "￥30.00 buys 2000 coins, credited once";
}

// Any program may hand over a payment's result link: with no payment of ours open it is a claim
// with nothing behind it, which tells the user nothing and moves no coins.
TEST_F(MoneyJourney, AForgedPaymentResultTellsNothingAndMovesNoCoins)
{
    const long long before = service.wallets().balance("10001");
    const pid_t pid = launch("forged-payment-result.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    if (testkit::waitUntil([&] { return logged("splash ended") || stepsEnded(); }, launchLimit) && !stepsEnded())
        handOver(AlipayApi::returnURL("lumora", 9000));
    awaitEnd("forged-payment-result.steps", pid, launchLimit + std::chrono::seconds(60));

    EXPECT_EQ(service.wallets().balance("10001"), before);
    EXPECT_EQ(asksAboutOrders(), 0u) << "no payment to confirm";
}

} // namespace lumora
