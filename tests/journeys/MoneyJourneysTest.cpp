// Money as a user spends it.
#include "tests/journeys/Journey.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/sdk/AlipayApi.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/ScopedVariable.h"
#include "tools/standin/PaymentDesk.h"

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

// A payment's result that the Alipay client hands back is a claim too: the user hears it is being
// confirmed, and that it was paid only once the service's order shows the coins.
TEST_F(MoneyJourney, AnAlipayPaymentIsToldPaidOnlyOnceItsOrderShowsTheCoins)
{
    // A build of a channel that offers Alipay: the program's resources but for the channel.
    const auto bundle = home / "other-channel";
    std::filesystem::remove_all(bundle);
    std::filesystem::create_directories(bundle);
    for (const auto& resource : std::filesystem::directory_iterator(AppFolders::bundle()))
        if (resource.path().filename() != "ChannelIdConfig.ini")
            std::filesystem::create_symlink(resource.path(), bundle / resource.path().filename());
    std::string config = testkit::readWholeFile((AppFolders::bundle() / "ChannelIdConfig.ini").string());
    const size_t store = config.find("channel = 1009");
    ASSERT_NE(store, std::string::npos);
    ASSERT_TRUE(writeFileAtomically(bundle / "ChannelIdConfig.ini", config.replace(store, 14, "channel = 1001")));
    const ScopedVariable otherChannel("LUMORA_BUNDLE", bundle.string());
    std::filesystem::create_directories(AlipayApi::installedFile().parent_path());
    ASSERT_TRUE(writeFileAtomically(AlipayApi::installedFile(), ""));
    const long long before = service.wallets().balance("10001");

    const pid_t pid = launch("alipay-paid.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    const std::string handed = "the Alipay client takes the order out_trade_no=";
    if (testkit::waitUntil([&] { return logged(handed) || stepsEnded(); }, launchLimit) && !stepsEnded()) {
        const std::string text = log();
        const size_t at = text.find(handed) + handed.size();
        const std::string order = text.substr(at, text.find('&', at) - at);
        handOver(AlipayApi::returnURL("lumora", 9000));
        testkit::waitUntil([&] { return asksAboutOrders() >= 2 || stepsEnded(); }, launchLimit);
        EXPECT_FALSE(logged("shows its coins")) << "told before the service credited it";
        EXPECT_TRUE(service.payments().settle(order)) << order;
    }
    awaitEnd("alipay-paid.steps", pid, launchLimit + std::chrono::seconds(60));
    EXPECT_EQ(service.wallets().balance("10001"), before + 1000);
    std::filesystem::remove(AlipayApi::installedFile()); // not for the later journeys on this home
}

} // namespace lumora
