// Whose purchase is confirmed: a purchase belongs to the user who paid, whoever is logged in
// when its confirmation goes out, and a tapped price buys its own product.
#include "tests/recharge/StoreFixture.h"
#include "tests/testkit/NotChargedSend.h"

#include "platform/sdk/SKPaymentQueue.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr const char* kOtherUser = "10002";

class PurchaseOwnerTest : public StoreFixture {
protected:
    // The confirmations the payment host received so far.
    std::vector<std::string> confirmations() const
    {
        std::vector<std::string> bodies;
        for (const auto& request : service.requests())
            if (request.path == "/pay/confirm.php")
                bodies.push_back(request.body);
        return bodies;
    }
    // As a new process would start on the same home, with `userId` logged in (none: nobody).
    void relaunchAs(const char* userId)
    {
        SKPaymentQueue::defaultQueue().removeTransactionObserver(&helper());
        SKPaymentQueue::defaultQueue().relaunch();
        helper().resetForNewRun();
        auto& user = UserInfo::sharedInstance();
        user.clear();
        if (userId) {
            user.isLogin = true;
            user.userId = userId;
            user.halvaneId = std::string("h-") + userId;
        }
        posted.clear();
    }
    static bool hasField(const std::string& body, const std::string& field)
    {
        return ("&" + body + "&").find("&" + field + "&") != std::string::npos;
    }
};

// The purchase of the issue: user A pays, the confirmation does not reach the payment host,
// and user B is logged in at the next launch. The coins go to A; B is told nothing.
TEST_F(PurchaseOwnerTest, APendingPurchaseIsConfirmedForItsPayerWhoeverIsLoggedIn)
{
    observe();
    const long long payerBefore = coins();
    std::string id = startPurchase("2000coin");
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(ClientConfig::apply("paymentHost = http://127.0.0.1:9/pay/"));
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Purchased));
    ASSERT_TRUE(waitFor([&] { return count(ProductShouldBeRestored) == 1; }));
    EXPECT_EQ(pending()[id]["user"], kBuyer);
    EXPECT_EQ(pending()[id]["halvane"], "h20140001");

    ASSERT_FALSE(ClientConfig::apply("paymentHost = " + service.paymentHost()));
    relaunchAs(kOtherUser);
    observe();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    settle();
    ASSERT_EQ(confirmations().size(), 1u);
    EXPECT_TRUE(hasField(confirmations().back(), std::string("user=") + kBuyer)) << confirmations().back();
    EXPECT_EQ(coins(), payerBefore + 2000);
    EXPECT_EQ(service.wallets().balance(kOtherUser), 0);
    EXPECT_EQ(count(ProductPurchased), 0u) << "the user logged in did not buy it";
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(unfinished(), 0u);
}

// Killed after the store took the payment and before any entry of it was written: the order
// written before the payment was added still names the order and the payer.
TEST_F(PurchaseOwnerTest, APaymentChargedWhileNobodyListenedFindsItsOrderAndPayer)
{
    observe();
    const long long payerBefore = coins();
    std::string id = startPurchase("800coin");
    ASSERT_FALSE(id.empty());
    SKPaymentQueue::defaultQueue().removeTransactionObserver(&helper());
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Purchased));
    settle();
    EXPECT_TRUE(pending().empty()) << "nobody heard of the charge";

    relaunchAs(nullptr);
    observe();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    ASSERT_EQ(confirmations().size(), 1u);
    EXPECT_NE(confirmations().back().find("order=LM"), std::string::npos) << "confirmed under its own order";
    EXPECT_EQ(coins(), payerBefore + 800);
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(udOrdersAwaitingPayment).value_or(nlohmann::json())
                    .empty());
}

// An entry of an older run names no payer: it waits until somebody logs in, and is then
// confirmed for that user.
TEST_F(PurchaseOwnerTest, APurchaseWithoutAKnownPayerWaitsForALogin)
{
    const long long before = coins();
    const std::string id = seedPending("400coin");
    relaunchAs(nullptr);
    observe();
    settle();
    EXPECT_TRUE(confirmations().empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(pending().contains(id));
    EXPECT_FALSE(helper().isLoading());

    relaunchAs(kBuyer);
    observe();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_EQ(count(ProductPurchased), 1u);
    EXPECT_EQ(coins(), before + 400);
}

TEST_F(PurchaseOwnerTest, ALoginConfirmsThePurchasesThatWaitedForIt)
{
    const long long before = coins();
    seedPending("400coin");
    relaunchAs(nullptr);
    observe();
    settle();
    ASSERT_TRUE(confirmations().empty());

    auto& user = UserInfo::sharedInstance();
    user.isLogin = true;
    user.userId = kBuyer;
    helper().confirmPurchasesWaitingForALogin();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_EQ(coins(), before + 400);
    EXPECT_TRUE(pending().empty());
}

// A price tapped while an older purchase waits in the queue: the older one is confirmed through
// its own entry, and the tapped product is bought with the new order.
TEST_F(PurchaseOwnerTest, ATappedPriceBuysTheTappedProduct)
{
    observe();
    const long long before = coins();
    answerConfirmations(R"({"status":"2"})");
    ASSERT_TRUE(buy("400coin"));
    ASSERT_EQ(unfinished(), 1u);
    service.clearOverrides();
    posted.clear();

    const std::string id = startPurchase("2000coin");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Purchased));
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 2; }));
    EXPECT_EQ(count(ProductPurchased), 2u);
    EXPECT_EQ(SKPaymentQueue::defaultQueue().paymentsAdded(), (std::vector<std::string>{product("400coin"), product("2000coin")}));
    EXPECT_EQ(coins(), before + 2400);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(unfinished(), 0u);
}

// A purchase the client saw credited is a known change of its payer's balance: a paid send not
// charged so far stays so, not made unknown by the rise.
TEST_F(PurchaseOwnerTest, ACreditedPurchaseIsAKnownChangeOfThePaidSendLedger)
{
    observe();
    const uint64_t unsettled = leaveANotChargedSend(kBuyer, double(coins()));
    const std::string purchase = startPurchase("2000coin");
    ASSERT_FALSE(purchase.empty());
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(purchase, SKPaymentOutcome::Purchased));
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    ASSERT_EQ(count(ProductPurchased), 1u);
    EXPECT_TRUE(stillNotCharged(unsettled, kBuyer, double(coins())));
}

// A payment the store refused leaves no order behind that a later payment could take.
TEST_F(PurchaseOwnerTest, ARefusedPaymentDropsItsWaitingOrder)
{
    observe();
    std::string id = startPurchase("400coin");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(udOrdersAwaitingPayment).value_or(nlohmann::json()).size(), 1u);
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Failed));
    ASSERT_TRUE(waitFor([&] { return count(ProductPurchaseFailed) == 1; }));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(udOrdersAwaitingPayment).value_or(nlohmann::json()).empty());
}

// A pending store of the wrong type is kept aside, never read as nothing and overwritten.
TEST_F(PurchaseOwnerTest, ADamagedPendingStoreIsKeptAside)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setObject("garbage", udTransactionShouldUpdatefromSeverList);
    EXPECT_FALSE(helper().hasRestoreTransaction());
    EXPECT_EQ(defaults.objectForKey(std::string(udTransactionShouldUpdatefromSeverList) + ".damaged").value_or(nlohmann::json()),
              "garbage");
    observe();
    EXPECT_TRUE(buy("400coin"));
    EXPECT_EQ(count(ProductPurchased), 1u);
    defaults.removeObjectForKey(std::string(udTransactionShouldUpdatefromSeverList) + ".damaged");
}

} // namespace
