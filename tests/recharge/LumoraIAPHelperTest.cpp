/*
 * Drives LumoraIAPHelper through whole coin purchases and reads the outcome from the
 * notifications, the coin balance, the payment queue and the pending list. A purchase first gets
 * an order from order.php, then a payment that the test answers through SKPaymentQueue, then a
 * confirmation from confirm.php that decides its fate. A settled purchase has its transaction
 * finished and its pending entry gone; a kept one leaves both for a later restore or launch. Queue
 * and user defaults are shared, so the tables of confirmation answers clear them between rows.
 */
#include "tests/recharge/StoreFixture.h"

#include "platform/foundation/Log.h"
#include "platform/sdk/SKPaymentQueue.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace lumora;
using namespace lumora::test;

namespace {

// The helper observes the queue before the test body starts, so that an answered payment reaches
// it. Tests that must fill the queue first use PendingTest and call observe() themselves.
class IAPHelperTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        observe();
    }
};

TEST_F(IAPHelperTest, BuyingCoinsOrdersPaysConfirmsAndCredits)
{
    const long long before = coins();
    std::string id = startPurchase("400coin");
    ASSERT_FALSE(id.empty());
    helper().purchaseByProductIdentifier(product("800coin"));
    settle();
    EXPECT_EQ(SKPaymentQueue::defaultQueue().paymentsAdded(), std::vector<std::string>{product("400coin")})
        << "a second tap while the first purchase runs does nothing";

    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, SKPaymentOutcome::Purchased));
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_EQ(names(), (std::vector<std::string>{ProductPurchasing, UpdateServerBegin, ProductPurchased, UpdateServerEnd}));
    EXPECT_EQ(*posted[2].object.value<std::string>(), id);
    EXPECT_EQ(coins(), before + 400);
    EXPECT_EQ(unfinished(), 0u) << "a credited purchase is finished";
    EXPECT_TRUE(pending().empty());
    EXPECT_FALSE(helper().hasRestoreTransaction());
    EXPECT_EQ(helper().lastConfirmTimeout(), LumoraIAPHelper::kConfirmTimeout);
    EXPECT_FALSE(helper().isLoading());

    // The confirmation carried the order the payment host issued and the receipt, signed.
    auto received = service.requests();
    // Searches from the back for the latest confirmation. The result is dereferenced at once, so a
    // request to confirm.php must have been recorded by now.
    auto confirmation = *std::find_if(received.rbegin(), received.rend(),
                                      [](const ReceivedRequest& r) { return r.path == "/pay/confirm.php"; });
    EXPECT_NE(confirmation.body.find("order=LM"), std::string::npos);
    EXPECT_NE(confirmation.body.find("t-order="), std::string::npos);
}

TEST_F(IAPHelperTest, EachConfirmationAnswerSettlesOrKeepsThePurchase)
{
    struct Case {
        const char* body;
        const char* notification;
        bool settled;
    };
    // Status 0 is a success as a string and as a number. The refusals -1, -3, -5 and -7 settle the
    // purchase too, without ProductPurchased. Status 2, a missing status, an array and a body that
    // is not JSON keep it for a restore.
    const Case cases[] = {
        {R"({"status":"0"})", ProductPurchased, true},
        {R"({"status":0})", ProductPurchased, true},
        {R"({"status":"-1"})", ProductillegalPurchased, true},
        {R"({"status":"-3"})", ProductRepeatPurchased, true},
        {R"({"status":"-5"})", ProductRepeatPurchased, true},
        {R"({"status":"-7"})", ProductRepeatPurchased, true},
        {R"({"status":"2"})", ProductShouldBeRestored, false},
        {R"({"other":"0"})", ProductShouldBeRestored, false},
        {R"(["0"])", ProductShouldBeRestored, false},
        {"<html>busy</html>", ProductShouldBeRestored, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each row starts with an empty queue and no pending entry. What an unsettled row keeps
        // would otherwise still be there in the next one and spoil its counts.
        SKPaymentQueue::defaultQueue().reset();
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(std::nullopt);
        UserDefaults::standardUserDefaults().removeObjectForKey(udTransactionShouldUpdatefromSeverList);
        observe();
        posted.clear();
        answerConfirmations(c.body);
        ASSERT_TRUE(buy("2000coin"));
        EXPECT_EQ(count(c.notification), 1u);
        EXPECT_EQ(unfinished(), c.settled ? 0u : 1u);
        EXPECT_EQ(pending().size(), c.settled ? 0u : 1u);
        EXPECT_EQ(helper().hasRestoreTransaction(), !c.settled);
        EXPECT_FALSE(helper().isLoading());
    }
}

TEST_F(IAPHelperTest, AFailedOrderStepPaysNothing)
{
    const char* replies[] = {R"({"status":"-1"})", "not json", R"({"status":"0"})"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        posted.clear();
        // The third reply has a good body but comes with HTTP 500, and must fail like the others.
        // Comparing pointers works because `reply` is copied from the array itself.
        service.setRawReply("/pay/order.php", {reply == replies[2] ? 500 : 200, reply});
        helper().purchaseByProductIdentifier(product("400coin"));
        ASSERT_TRUE(waitFor([&] { return count(ProductErrorNotRestored) == 1; }));
        EXPECT_TRUE(posted.back().object.isNil());
        EXPECT_FALSE(helper().isLoading());
    }
    EXPECT_TRUE(SKPaymentQueue::defaultQueue().paymentsAdded().empty());
}

TEST_F(IAPHelperTest, StoreFailuresFinishTheTransactionAndCancellingLogsNothing)
{
    for (auto outcome : {SKPaymentOutcome::Failed, SKPaymentOutcome::Cancelled}) {
        posted.clear();
        // A new capture for each outcome keeps the line logged for Failed out of the check for
        // Cancelled.
        LogCapture log;
        std::string id = startPurchase("400coin");
        ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(id, outcome));
        ASSERT_TRUE(waitFor([&] { return count(ProductPurchaseFailed) == 1; }));
        EXPECT_EQ(unfinished(), 0u);
        EXPECT_FALSE(helper().isLoading());
        EXPECT_EQ(log.contains("Transaction error:"), outcome == SKPaymentOutcome::Failed);
    }
}

TEST_F(IAPHelperTest, AnUnreachablePaymentHostKeepsTheReceiptForTheNextLaunch)
{
    const long long before = coins();
    // The order goes through; the confirmations find nobody.
    std::string first = startPurchase("400coin");
    // The host changes only after startPurchase, so the order is already placed and just the
    // confirmation goes to the dead address.
    ASSERT_FALSE(ClientConfig::apply("paymentHost = http://127.0.0.1:9/pay/"));
    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(first, SKPaymentOutcome::Purchased));
    // A failure to confirm is told after UpdateServerEnd, while a success is told before it.
    // Waiting for UpdateServerEnd here could compare the list one entry short.
    ASSERT_TRUE(waitFor([&] { return count(ProductShouldBeRestored) == 1; }));
    EXPECT_EQ(names(), (std::vector<std::string>{ProductPurchasing, UpdateServerBegin, UpdateServerEnd,
                                                 ProductShouldBeRestored}));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_TRUE(pending()[first].contains("order"));
    EXPECT_TRUE(pending()[first].contains("receipt"));
    EXPECT_EQ(unfinished(), 1u);
    EXPECT_FALSE(helper().isLoading());

    // The next launch in the same home: the store hands the unfinished purchase over again and
    // it is confirmed with the order kept, waiting longer.
    ASSERT_FALSE(ClientConfig::apply("paymentHost = " + service.paymentHost()));
    SKPaymentQueue::defaultQueue().relaunch();
    helper().resetForNewRun();
    // The first run already posted one UpdateServerEnd. Unless the list is emptied before
    // observe(), that old entry meets the wait below at once and the checks run before the new
    // confirmation.
    posted.clear();
    observe();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_EQ(count(ProductPurchased), 1u);
    EXPECT_EQ(helper().lastConfirmTimeout(), LumoraIAPHelper::kPendingConfirmTimeout);
    EXPECT_EQ(coins(), before + 400);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(unfinished(), 0u);
}

// The helper, not yet the queue's observer, and the purchases that an earlier run left pending.
using PendingTest = StoreFixture;

TEST_F(PendingTest, SeveralPurchasesHandedOverAtOnceAreConfirmedOneAfterAnother)
{
    const long long before = coins();
    seedPending("400coin");
    seedPending("800coin");
    SKPaymentQueue::defaultQueue().relaunch();
    observe();
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 2; }));
    // The second UpdateServerBegin comes only after the first UpdateServerEnd, so the two
    // confirmations do not overlap. The credit is 400 + 800 = 1200.
    EXPECT_EQ(names(), (std::vector<std::string>{UpdateServerBegin, ProductPurchased, UpdateServerEnd,
                                                 UpdateServerBegin, ProductPurchased, UpdateServerEnd}));
    EXPECT_EQ(coins(), before + 1200);
    EXPECT_TRUE(pending().empty());
}

TEST_F(PendingTest, RestoreConfirmsEveryPendingPurchaseInTurn)
{
    const long long before = coins();
    for (const char* suffix : {"400coin", "800coin", "2000coin"})
        seedPending(suffix);
    ASSERT_EQ(pending().size(), 3u);
    ASSERT_EQ(unfinished(), 3u);

    ASSERT_TRUE(helper().restoreAllPurchasedTransaction());
    EXPECT_FALSE(helper().restoreAllPurchasedTransaction()) << "busy";
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    // Settling before the counts lets a surplus notification show up. A restore is told as one
    // batch: of three purchases two give ProductRestoredSucceedOnce, one gives ProductPurchased,
    // and UpdateServerEnd comes once. The credit is 400 + 800 + 2000 = 3200.
    settle();
    EXPECT_EQ(count(ProductRestoredSucceedOnce), 2u);
    EXPECT_EQ(count(ProductPurchased), 1u);
    EXPECT_EQ(count(UpdateServerEnd), 1u);
    EXPECT_EQ(coins(), before + 3200);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(unfinished(), 0u);
    EXPECT_FALSE(helper().isLoading());
    EXPECT_EQ(helper().lastConfirmTimeout(), LumoraIAPHelper::kPendingConfirmTimeout);
}

// A restore tells each answer as a first confirmation does: a refusal is no credit, and a
// payment host that cannot be reached is told once.
TEST_F(IAPHelperTest, ARestoreTellsEachAnswerAsItIs)
{
    struct Case {
        const char* answer; // empty: the payment host is not reachable
        const char* told;
        bool settled;
    };
    const Case cases[] = {
        {R"({"status":"-1"})", ProductillegalPurchased, true},
        {R"({"status":"-3"})", ProductRepeatPurchased, true},
        {R"({"status":"2"})", ProductShouldBeRestored, false},
        {"", ProductShouldBeRestored, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ASSERT_FALSE(ClientConfig::apply("paymentHost = " + service.paymentHost()));
        // Status 2 leaves the purchase pending, which gives the restore something to work on; only
        // then is the answer under test put in place. Buying needs a reachable service, hence the
        // host set first.
        answerConfirmations(R"({"status":"2"})");
        ASSERT_TRUE(buy("400coin"));
        if (*c.answer)
            answerConfirmations(c.answer);
        else
            ASSERT_FALSE(ClientConfig::apply("paymentHost = http://127.0.0.1:9/pay/"));
        posted.clear();
        ASSERT_TRUE(helper().restoreAllPurchasedTransaction());
        ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
        settle();
        EXPECT_EQ(count(c.told), 1u);
        EXPECT_EQ(count(ProductPurchased), 0u);
        EXPECT_EQ(helper().hasRestoreTransaction(), !c.settled);
        service.clearOverrides();
        SKPaymentQueue::defaultQueue().reset();
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(std::nullopt);
        UserDefaults::standardUserDefaults().removeObjectForKey(udTransactionShouldUpdatefromSeverList);
        observe();
    }
}

TEST_F(IAPHelperTest, ARestoreWhoseTransactionIsGoneSendsTheStoredReceipt)
{
    const long long before = coins();
    answerConfirmations(R"({"status":"2"})");
    ASSERT_TRUE(buy("4000coin"));
    service.clearOverrides();
    // The store lost the transaction (its queue was reset), the pending entry is still there.
    SKPaymentQueue::defaultQueue().reset();
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(std::nullopt);
    posted.clear();
    ASSERT_TRUE(helper().restoreAllPurchasedTransaction());
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_EQ(count(ProductPurchased), 1u);
    // The reset also emptied the record of payments, so the one made by buy() is not in it and an
    // entry here could only come from the restore.
    EXPECT_TRUE(SKPaymentQueue::defaultQueue().paymentsAdded().empty()) << "no payment is made for a restore";
    EXPECT_EQ(coins(), before + 4000);
    EXPECT_TRUE(pending().empty());
}

TEST_F(IAPHelperTest, RestoreRefusesWithoutNetworkOrWithoutPendingPurchases)
{
    EXPECT_FALSE(helper().restoreAllPurchasedTransaction()) << "nothing pending";
    EXPECT_FALSE(helper().isLoading());

    answerConfirmations(R"({"status":"2"})");
    ASSERT_TRUE(buy("400coin"));
    // With an entry now pending, the network is the only reason left to refuse. The refusal posts
    // nothing and the entry stays for a later try.
    Reachability::setOverride(NetworkStatus::NotReachable);
    posted.clear();
    EXPECT_FALSE(helper().restoreAllPurchasedTransaction());
    EXPECT_FALSE(helper().isLoading());
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(pending().size(), 1u);
}

TEST_F(IAPHelperTest, AProductRequestFillsTheProductsAndACancelledOneAnswersNothing)
{
    int loaded = 0;
    NotificationCenter::defaultCenter().addObserver(this, [&](const Notification&) { ++loaded; }, ProductsLoaded);
    helper().requestProducts();
    helper().cancelRequestProducts();
    settle();
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(helper().request());

    helper().requestProducts();
    // request() is set just while a request runs: empty after the cancel, set after this start,
    // and empty again once ProductsLoaded was told.
    EXPECT_TRUE(helper().request());
    ASSERT_TRUE(waitFor([&] { return loaded == 1; }));
    EXPECT_FALSE(helper().request());
    ASSERT_EQ(helper().products().size(), 8u);
    // Text order puts 13200coin first: its '1' sorts before the '2', '4' and '8' of 2000coin,
    // 400coin and 800coin.
    EXPECT_EQ(helper().products().front().productIdentifier, product("13200coin")) << "in the set's order";
}

TEST(IAPHelperEncode, ReceiptsArePaddedBase64WithoutLineBreaks)
{
    // Lengths 1, 2 and 3 give two, one and no padding signs, and a fourth byte opens a new group.
    // The bytes FB FF split into 62, 63 and 60, which are '+', '/' and '8' in the standard
    // alphabet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"\xfb\xff", "+/8="}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(LumoraIAPHelper::encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), text);
    // 100 bytes make 34 groups, the last one padded, and 34 * 4 = 136 characters. That is beyond
    // the 76 at which MIME encoders break a line, so a break would show.
    std::string longReceipt(100, 'r');
    std::string encoded = LumoraIAPHelper::encode(reinterpret_cast<const uint8_t*>(longReceipt.data()), 100);
    EXPECT_EQ(encoded.size(), 136u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

} // namespace
