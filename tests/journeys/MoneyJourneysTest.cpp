// Money as a user spends it.
#include "tests/journeys/Journey.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/sdk/AlipayApi.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/ScopedVariable.h"
#include "tools/standin/PaymentDesk.h"

#include <algorithm>
#include <optional>

namespace lumora {
class MoneyJourney : public Journey {
protected:
    void TearDown() override
    {
        std::filesystem::remove(AlipayApi::installedFile()); // not for the later journeys on this home
        Journey::TearDown();
    }
    // Until the test ends, a build of a channel that offers Alipay and bank cards (the program's
    // resources but for the channel), with the Alipay client installed.
    void useChannelWithOutsidePayments()
    {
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
        otherChannel.emplace("LUMORA_BUNDLE", bundle.string());
        std::filesystem::create_directories(AlipayApi::installedFile().parent_path());
        ASSERT_TRUE(writeFileAtomically(AlipayApi::installedFile(), ""));
    }
    // Recharges 10 yuan through Alipay (alipay-paid.steps); the Alipay client hands back a result
    // with `status`, and the service credits the order after two asks about it.
    void payByAlipayHandingBack(int status)
    {
        const long long before = service.wallets().balance("10001");
        const pid_t pid = launch("alipay-paid.steps", {"--remember-login", "lumora_demo:demo1234"});
        ASSERT_NE(pid, 0);
        const std::string handed = "the Alipay client takes the order out_trade_no=";
        if (testkit::waitUntil([&] { return logged(handed) || stepsEnded(); }, launchLimit) && !stepsEnded()) {
            const std::string text = log();
            const size_t at = text.find(handed) + handed.size();
            const std::string order = text.substr(at, text.find('&', at) - at);
            handOver(AlipayApi::returnURL("lumora", status));
            testkit::waitUntil([&] { return asksAboutOrders() >= 2 || stepsEnded(); }, launchLimit);
            EXPECT_FALSE(logged("shows its coins")) << "told before the service credited it";
            EXPECT_TRUE(service.payments().settle(order)) << order;
        }
        awaitEnd("alipay-paid.steps", pid, launchLimit + std::chrono::seconds(60));
        EXPECT_FALSE(logged("未成功充值"));
        EXPECT_EQ(service.wallets().balance("10001"), before + 1000);
    }
    size_t asksAboutOrders() const
    {
        const auto requests = service.requests();
        return std::count_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
            return r.path == "/index.php" && fieldValue(r.fields, "action") == "getRechargeResult";
        });
    }

    std::optional<ScopedVariable> otherChannel;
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
// confirmed, and that it was paid only once the service's order shows the coins; a result still
// processing is the same claim, never told as unpaid.
TEST_F(MoneyJourney, AnAlipayPaymentIsToldPaidOnlyOnceItsOrderShowsTheCoins)
{
    useChannelWithOutsidePayments();
    payByAlipayHandingBack(9000);
}

TEST_F(MoneyJourney, AnAlipayResultStillProcessingIsToldBeingConfirmedThenTheCoins)
{
    useChannelWithOutsidePayments();
    payByAlipayHandingBack(8000);
}

// The UnionPay plug-in's screen has its way back: the user leaves it, hears the plug-in reported
// the payment cancelled, and, as it went through all the same, the coins once the order shows them.
TEST_F(MoneyJourney, LeavingTheUnionPayScreenIsToldCancelledAndTheCoinsStillCome)
{
    useChannelWithOutsidePayments();
    const long long before = service.wallets().balance("10001");
    const pid_t pid = launch("unionpay-cancelled.steps", {"--remember-login", "lumora_demo:demo1234"});
    ASSERT_NE(pid, 0);
    if (testkit::waitUntil([&] { return logged("told of a payment: 支付客户端报告您的这次支付已取消") || stepsEnded(); }, launchLimit) &&
        !stepsEnded()) {
        const std::string handed = "the UnionPay plug-in takes the payment tn=";
        const std::string text = log();
        const size_t at = text.find(handed) + handed.size();
        const std::string tn = text.substr(at, text.find_first_of("\r\n ", at) - at);
        testkit::waitUntil([&] { return asksAboutOrders() >= 2 || stepsEnded(); }, launchLimit);
        EXPECT_TRUE(service.payments().settle(tn)) << tn;
    }
    awaitEnd("unionpay-cancelled.steps", pid, launchLimit + std::chrono::seconds(60));
    EXPECT_FALSE(logged("未成功充值"));
    EXPECT_EQ(service.wallets().balance("10001"), before + 1000);
}

} // namespace lumora
