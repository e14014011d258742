/*
 * Drives the coin store's panel the way a user does, by tapping prices and the restore button, and
 * checks the alerts, the paying overlay, the balance label and the payments that reach the payment
 * queue. Each test picks how the store answers a payment and, where needed, how the service
 * answers the confirmation, then waits for the result. The payment queue, the user defaults and
 * the alerts are shared by the process, so tests that go through several cases clear them between
 * rounds. The overlay is released by the panel before it has faded from the window, which is why
 * time is advanced between steps.
 */
#include "recharge/AppStoreViewController.h"
#include "recharge/LMPayByAllViewController.h"

#include "tests/recharge/RechargeScreen.h"
#include "tests/recharge/StoreFixture.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/BalanceReadings.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;
using namespace lumora::uitest;

namespace {

// Made before any of the store's own statics, so destroyed after them at exit.
std::shared_ptr<PayByAppStore> keptPastTheStoresStatics;

// Presents the store's screen for each test and keeps its panel at hand, on top of the payment
// queue and service that StoreFixture sets up.
class AppStorePanelTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        screen = std::make_unique<RechargeScreen>();
        store = std::make_shared<AppStoreViewController>();
        screen->present(store);
        // Gives the presentation time to complete before the panel is used.
        RechargeScreen::advance(0.5);
        panel = store->panel();
    }
    void TearDown() override
    {
        // Undoes what a test may leave in the process, even when it stopped at a failed assertion:
        // the simulated full disk, write retries and alerts still showing.
        simulateFullDiskUnder({});
        WriteRetry::reset();
        dropAlerts();
        // The test's own references go first, then the screen. The second that follows lets
        // pending animations end before the fixture below is taken down.
        panel.reset();
        store.reset();
        screen.reset();
        RechargeScreen::advance(1);
        StoreFixture::TearDown();
    }

    // A missing price ends only this helper, not the test that called it; the failure is still
    // recorded with the price.
    void tapPrice(const std::string& price)
    {
        auto button = findByText(*panel->table, price);
        ASSERT_TRUE(button) << price;
        tap(*button);
    }
    // The paying overlays in the window, also one fading out.
    std::vector<std::shared_ptr<recharge::LoadingView>> overlays() const
    {
        return findAllOfClass<recharge::LoadingView>(*screen->window);
    }
    // Gives an empty string when no alert shows, so it can be polled while waiting and compared to
    // prove that none came.
    static std::string alertTitle()
    {
        auto shown = RechargeScreen::alert();
        return shown ? shown->title() : std::string();
    }
    static void dropAlerts()
    {
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
    }

    std::unique_ptr<RechargeScreen> screen;
    std::shared_ptr<AppStoreViewController> store;
    std::shared_ptr<PayByAppStore> panel;
};

TEST_F(AppStorePanelTest, APriceTapBuysItsCoinsAndShowsTheNewBalance)
{
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    const long long before = coins();
    tapPrice("￥588.00");
    // The overlay has to be there as soon as the tap returns, with no time advanced.
    ASSERT_TRUE(panel->loadingview);
    EXPECT_EQ(panel->loadingview->tiplabel->text(), "正在提交");
    RechargeScreen::advance(0.4); // faded in
    RechargeScreen::render("app-store-paying");

    ASSERT_TRUE(waitFor([&] { return alertTitle() == "购买星币成功!"; }));
    EXPECT_FALSE(BalanceReadings::cachedIsCurrent()) << "the credit leaves the cache behind until read";
    EXPECT_EQ(SKPaymentQueue::defaultQueue().paymentsAdded(), std::vector<std::string>{product("39200coin")});
    EXPECT_FALSE(panel->loadingview);
    EXPECT_EQ(coins(), before + 39200);
    // The label is refreshed later than the alert, so it is waited for. It shows the balance with
    // two decimals.
    ASSERT_TRUE(waitFor([&] { return panel->xxCount->text() == stringWithFormat("%.2f", double(before + 39200)); }));
    EXPECT_EQ(UserInfo::sharedInstance().coin, before + 39200);
}

TEST_F(AppStorePanelTest, EachPriceBuysItsOwnProduct)
{
    // Without an outcome each payment stays unanswered, so no result alerts get in the way and the
    // payments simply add up in the queue.
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(std::nullopt);
    const auto& products = PayByAppStore::products();
    ASSERT_EQ(products.size(), 8u);
    ASSERT_EQ(panel->table->numberOfRowsInSection(0), 8);
    for (size_t row = 0; row < products.size(); ++row) {
        SCOPED_TRACE(products[row].price);
        // The previous payment was never answered, and a helper still busy with it would not start
        // another one.
        helper().resetForNewRun();
        // The store's dialog takes the overlay away, so that the next price can be tapped.
        NotificationCenter::defaultCenter().postNotificationName(UIApplicationWillResignActiveNotification);
        RechargeScreen::advance(0.5);
        tapPrice(products[row].price);
        // The queue is not reset between rounds: the first row makes one payment, the eighth makes
        // eight, and the newest is the one to check.
        ASSERT_TRUE(waitFor([&] { return SKPaymentQueue::defaultQueue().paymentsAdded().size() == row + 1; }));
        EXPECT_EQ(SKPaymentQueue::defaultQueue().paymentsAdded().back(), product(products[row].suffix));
        EXPECT_TRUE(findByText(*panel->table, products[row].title));
    }
}

TEST_F(AppStorePanelTest, EveryResultIsToldByItsAlert)
{
    // A confirmation as the service sends it, the alert it must lead to, and whether the restore
    // button becomes usable.
    struct Case {
        const char* confirmation;
        const char* title;
        bool restoreEnabled;
    };
    const Case cases[] = {
        {R"({"status":"-3"})", "该笔交易已经被兑换!", false},
        {R"({"status":"-1"})", "请不要提交非法的交易!", false},
        {R"({"status":"2"})", "网络或服务器异常需要点击恢复按钮", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirmation);
        // Each round starts from an empty queue; the outcome and the observation are set up again
        // after the reset.
        SKPaymentQueue::defaultQueue().reset();
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
        observe();
        // A transaction noted by an earlier round must not decide how this round's restore button
        // looks.
        UserDefaults::standardUserDefaults().removeObjectForKey(udTransactionShouldUpdatefromSeverList);
        answerConfirmations(c.confirmation);
        // One coin too many on purpose: the label can show the right balance only if it was read
        // again from the service.
        UserInfo::sharedInstance().coin = coins() + 1; // a stale balance
        tapPrice("￥6.00");
        ASSERT_TRUE(waitFor([&] { return alertTitle() == c.title; })) << testing::PrintToString(names());
        EXPECT_FALSE(panel->loadingview);
        if (c.restoreEnabled) { // the service may have credited the coins: what it holds shows
            EXPECT_TRUE(waitFor([&] { return panel->xxCount->text() == stringWithFormat("%.2f", double(coins())); }));
        }
        // The button's state is read from its picture. Only status 2 leaves something to restore;
        // the other two answers settle the transaction.
        EXPECT_EQ(panel->restoreBtn->backgroundImageForState(UIControlStateNormal),
                  UIImage::imageNamed(c.restoreEnabled ? "VARuz_ADA_Vavazu.bundle/restorerefreshenable.png"
                                                       : "VARuz_ADA_Vavazu.bundle/restorerefreshdisable.png"));
        dropAlerts();
        RechargeScreen::advance(0.5); // the overlay fades out and leaves
    }
    // Here the order itself is refused, before there is a payment to confirm, so the alert does
    // not mention the restore button.
    service.setRawReply("/pay/order.php", {200, R"({"status":"-1"})"});
    tapPrice("￥6.00");
    ASSERT_TRUE(waitFor([&] { return alertTitle() == "网络或服务器异常"; }));
    EXPECT_FALSE(panel->loadingview);
}

TEST_F(AppStorePanelTest, TheStoreRefusingTellsWhyButACancelEndsSilently)
{
    for (auto outcome : {SKPaymentOutcome::Failed, SKPaymentOutcome::Cancelled}) {
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(outcome);
        tapPrice("￥12.00");
        ASSERT_TRUE(waitFor([&] { return !helper().isLoading(); }));
        // A cancel is proved by an alert that does not come, so there must be time for a late one
        // to appear.
        settle();
        EXPECT_FALSE(panel->loadingview);
        if (outcome == SKPaymentOutcome::Failed) {
            ASSERT_EQ(alertTitle(), "Error!");
            EXPECT_EQ(RechargeScreen::alert()->message(), "Payment failed");
            // The cancel round expects no alert title, so this one has to go first.
            dropAlerts();
        } else {
            EXPECT_EQ(alertTitle(), "") << "a cancel shows no alert";
        }
    }
}

// A purchase whose record the disk refuses (the order's payer, or the store's own queue) is not
// started: the alert says why, nothing is charged, and once there is room a tap buys again.
TEST_F(AppStorePanelTest, APurchaseThatCannotBeRecordedIsNotStartedAndSaysWhy)
{
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    const auto library = AppFolders::home() / "Library";
    // The two folders stand for the two records a purchase needs: the payer in the preferences and
    // the transaction in the store's queue. Filling one at a time shows that either is enough to
    // stop it.
    for (const auto& full : {library / "Preferences", library / "StoreKit"}) {
        SCOPED_TRACE(full);
        const long long before = coins();
        simulateFullDiskUnder(full);
        tapPrice("￥6.00");
        ASSERT_TRUE(waitFor([&] { return alertTitle() == "购买未开始"; })) << testing::PrintToString(names());
        EXPECT_NE(RechargeScreen::alert()->message().find("存储空间不足"), std::string::npos);
        RechargeScreen::render("app-store-purchase-not-started");
        EXPECT_FALSE(panel->loadingview);
        EXPECT_FALSE(helper().isLoading());
        // Neither a payment nor a held transaction may remain, or the purchase could still go
        // through later.
        EXPECT_TRUE(SKPaymentQueue::defaultQueue().paymentsAdded().empty());
        EXPECT_TRUE(SKPaymentQueue::defaultQueue().transactions().empty());
        EXPECT_EQ(coins(), before);
        dropAlerts();
        RechargeScreen::advance(0.5);

        // The same tap must work once there is room, which also shows that the refused attempt
        // left the helper free. The price of 6.00 brings 400 coins.
        simulateFullDiskUnder({});
        tapPrice("￥6.00");
        ASSERT_TRUE(waitFor([&] { return alertTitle() == "购买星币成功!"; })) << testing::PrintToString(names());
        EXPECT_EQ(coins(), before + 400);
        dropAlerts();
        RechargeScreen::advance(0.5);
        // The successful purchase is still listed in the queue, and the next round expects to find
        // no payments.
        SKPaymentQueue::defaultQueue().reset();
        observe();
    }
}

// A record folder that cannot be written at all (a file in its place, which not even root can
// write into) is told as such, not as a full disk: clearing space would not help.
TEST_F(AppStorePanelTest, APurchaseWhoseRecordFolderCannotBeWrittenSaysSo)
{
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    const auto storeKit = AppFolders::home() / "Library/StoreKit";
    // The folder has to be gone before a plain file can take its name.
    std::filesystem::remove_all(storeKit);
    ASSERT_TRUE(writeFileAtomically(storeKit, std::string("not a folder")));
    const long long before = coins();
    tapPrice("￥6.00");
    ASSERT_TRUE(waitFor([&] { return alertTitle() == "购买未开始"; })) << testing::PrintToString(names());
    const std::string message = RechargeScreen::alert()->message();
    EXPECT_NE(message.find("数据文件夹无法写入"), std::string::npos) << message;
    // Both texts are checked, since the alert has the same title for either cause and only the
    // message tells them apart.
    EXPECT_EQ(message.find("存储空间不足"), std::string::npos) << message;
    RechargeScreen::render("app-store-purchase-not-started-unwritable");
    EXPECT_TRUE(SKPaymentQueue::defaultQueue().paymentsAdded().empty());
    EXPECT_EQ(coins(), before);
    // Clears the name again, so that the folder can be created by whatever runs next.
    std::filesystem::remove(storeKit);
}

TEST_F(AppStorePanelTest, ATapWhileTheHelperIsBusyWaitsForTheEarlierPurchase)
{
    // No outcome is set in this test, so the first payment stays open until it is answered by hand
    // below.
    tapPrice("￥6.00");
    std::string first;
    ASSERT_TRUE(waitFor([&] {
        auto held = SKPaymentQueue::defaultQueue().transactions();
        // The identifier is read on each poll and kept from the last one, because it is needed to
        // answer exactly this payment later.
        first = held.empty() ? "" : held.front()->transactionIdentifier();
        return count(ProductPurchasing) == 1;
    }));
    // The store's dialog makes the application resign active: the overlay goes.
    NotificationCenter::defaultCenter().postNotificationName(UIApplicationWillResignActiveNotification);
    EXPECT_FALSE(panel->loadingview);
    RechargeScreen::advance(0.5);

    // The second tap brings up the overlay again although it starts no payment of its own.
    tapPrice("￥12.00");
    ASSERT_TRUE(panel->loadingview);
    EXPECT_EQ(panel->loadingview->tiplabel->text(), "正在提交");
    settle();
    EXPECT_EQ(SKPaymentQueue::defaultQueue().paymentsAdded().size(), 1u) << "nothing more is started";

    ASSERT_TRUE(SKPaymentQueue::defaultQueue().answerPayment(first, SKPaymentOutcome::Purchased));
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerBegin) == 1; }));
    // The overlay put up by the second tap now follows the first purchase: its text moves from
    // submitting to paying, and it goes when the server update ends.
    ASSERT_TRUE(panel->loadingview);
    EXPECT_EQ(panel->loadingview->tiplabel->text(), "正在支付");
    ASSERT_TRUE(waitFor([&] { return count(UpdateServerEnd) == 1; }));
    EXPECT_FALSE(panel->loadingview);
}

TEST_F(AppStorePanelTest, RestoreShowsItsOverlayOnlyWhileItRuns)
{
    tap(*panel->restoreBtn);
    EXPECT_FALSE(panel->loadingview);
    EXPECT_TRUE(overlays().empty()) << "nothing pending: nothing happens";

    // Status 2 keeps the paid transaction pending, which is what gives the restore button
    // something to do.
    answerConfirmations(R"({"status":"2"})");
    SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    tapPrice("￥30.00");
    ASSERT_TRUE(waitFor([&] { return count(ProductShouldBeRestored) == 1; }));
    dropAlerts();
    // Lets the purchase's overlay fade out completely, so that the search below finds only the one
    // made by the restore.
    RechargeScreen::advance(1);
    // From here the service answers normally again, so the restore can succeed once the network is
    // back.
    service.clearOverrides();

    Reachability::setOverride(NetworkStatus::NotReachable);
    tap(*panel->restoreBtn);
    EXPECT_FALSE(panel->loadingview) << "offline: the overlay goes at once";
    // The panel has already let go of the overlay, but the view stays in the window while it
    // fades, so it is looked up there.
    auto fading = overlays();
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_EQ(fading[0]->tiplabel->text(), "恢复中");
    RechargeScreen::advance(0.5);
    EXPECT_TRUE(overlays().empty());

    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    tap(*panel->restoreBtn);
    ASSERT_TRUE(panel->loadingview);
    ASSERT_TRUE(waitFor([&] { return alertTitle() == "购买星币成功!"; }));
    EXPECT_FALSE(panel->loadingview);
    // After the successful restore nothing is pending, and the button looks disabled again.
    EXPECT_EQ(panel->restoreBtn->backgroundImageForState(UIControlStateNormal),
              UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/restorerefreshdisable.png"));
}

TEST_F(AppStorePanelTest, WithTheHubsPanelUnderneathOneResultIsToldOnce)
{
    // Three screens are stacked: the store, the hub above it and another store on top. Several
    // panels are thus alive when one purchase is made.
    auto hub = std::make_shared<LMPayByAllViewController>();
    hub->setIsBack(true);
    store->presentViewController(hub, false);
    RechargeScreen::advance(0.5);
    ASSERT_TRUE(hub->paybyappstore()) << "the bundle's channel is the store's";
    auto top = std::make_shared<AppStoreViewController>();
    hub->presentViewController(top, false);
    RechargeScreen::advance(0.5);

    SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    tap(*findByText(*top->panel()->table, "￥6.00"));
    ASSERT_TRUE(waitFor([] { return !UIAlertView::visibleAlerts().empty(); }));
    // The wait above ends at the first alert; this gives a second one, from a panel underneath,
    // the time to show up.
    settle();
    EXPECT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    EXPECT_FALSE(hub->paybyappstore()->loadingview);

    // Closing the screen on top leaves the hub's panel hearing the store.
    hub->dismissViewControllerAnimated(false);
    top.reset();
    RechargeScreen::advance(1);
    // The queue has a single observer although more than one panel is still alive, and closing the
    // top screen must not have removed it.
    EXPECT_EQ(SKPaymentQueue::defaultQueue().observerCount(), 1u);
    store->dismissViewControllerAnimated(false);
}

} // namespace

TEST_F(AppStorePanelTest, APanelStillAliveAtExitLeavesQuietly)
{
    // A presentation still pending at exit keeps its panel past the store's statics. The exit
    // runs in a fresh run of this test alone: a fork would copy locks other threads hold.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for this statement, so the static is set
    // and the exit happens only in that child. Handing the panel to the static first makes it the
    // last owner. Exit code 0 means that destroying it during the exit did not crash.
    EXPECT_EXIT(
        {
            keptPastTheStoresStatics = panel;
            panel.reset();
            store.reset();
            screen.reset();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
