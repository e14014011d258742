// While a paid send of the account is unsettled, the balance is read when the user looks at it,
// and a late take is told over whatever screen shows; otherwise only the left menu reads, each
// time it opens.
#include "service/BalanceLooks.h"

#include "account/UserCenterViewController.h"
#include "recharge/LMPayByAllViewController.h"
#include "shell/app/LeftMenuViewController.h"
#include "tests/service/DemoLogin.h"
#include "tests/shell/app/AccountsAppTest.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PaidSendFaults.h"
#include "tests/testkit/RequestsStarted.h"

#include "platform/ui/UIAlertView.h"
#include "service/HttpRequestMethod.h"
#include "service/PaidSend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace lumora;

class BalanceLooksTest : public AccountsAppTest {
protected:
    static constexpr const char* kUser = "10001"; // lumora_demo
    static constexpr long long kCoins = 1280;
    static constexpr long long kBroadcastPrice = 500;

    void SetUp() override
    {
        AccountsAppTest::SetUp();
        BalanceLooks::start();
        ASSERT_TRUE(logInDemoUser());
    }
    void TearDown() override
    {
        BalanceLooks::reset();
        for (const auto& shown : UIAlertView::visibleAlerts())
            shown->removeFromSuperview();
        AccountsAppTest::TearDown();
    }

    // A broadcast whose request the network lost before the service saw it, watched to its end:
    // told not charged so far, it stays unsettled.
    void leaveAnUnsettledSend()
    {
        auto last = std::make_shared<PaidSend::Update>();
        FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
        ASSERT_TRUE(PaidSend::send({HttpRequestMethod::packageAddRoomBroadcast("20001", "主播加油"),
                                    double(kBroadcastPrice), "", "广播"},
                                   [last](const PaidSend::Update& update) { *last = update; }));
        ASSERT_TRUE(waitFor([&] { return last->kind == PaidSend::Update::Confirming; }));
        ASSERT_TRUE(watchToTheEnd(Clock::now()));
        ASSERT_TRUE(waitFor([&] { return last->kind == PaidSend::Update::NotTaken; }));
        EXPECT_NE(last->message.find("目前未扣费"), std::string::npos) << last->message;
    }
    size_t reads() const { return calls("MobileService.UserService.getUserInfo").size(); }
    RequestsStarted sinceSetUp; // every request of the test, the login's among them
    static std::shared_ptr<UIAlertView> alert()
    {
        auto alerts = UIAlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

public: // what the user does before the send, and how he looks at the balance after it
    void nothing() {}
    void openMenu() { drawer->openDrawerSide(DrawerSide::Left, false); }
    // 我的档案 opened once (its first load refreshes the user), left for the settings.
    void openUserCentreOnce()
    {
        auto settingsShown = drawer->centerViewController();
        service.clearRequests();
        openUserCentre();
        ASSERT_TRUE(waitFor([&] { return reads() == 1; }));
        settle();
        drawer->setCenterViewController(settingsShown);
    }
    void openUserCentre() { drawer->setCenterViewController(app->showViewController("userCenterViewController")); }
    void openRechargeHub() { drawer->setCenterViewController(app->showViewController("lMPayByAllViewController")); }
    // The user logs out, another logs in and out, and he logs in again.
    void logInAgainAfterAnother()
    {
        UserInfo::sharedInstance().clear();
        ASSERT_TRUE(logInUser("viewer_10003", "qingning3"));
        settle();
        UserInfo::sharedInstance().clear();
        ASSERT_TRUE(logInDemoUser());
    }
    void letAMinutePass() { RunLoop::main().advance(BalanceLooks::kEvery); }

    // The balance the screen looked at shows.
    std::string menuShows() { return std::dynamic_pointer_cast<LeftMenuViewController>(menu)->starlabel->text(); }
    std::string userCentreShows()
    {
        return std::dynamic_pointer_cast<UserCenterViewController>(drawer->centerViewController())->mycoinnum->text();
    }
    // The App Store panel's, in the channel the tests run as.
    std::string rechargeHubShows()
    {
        return std::dynamic_pointer_cast<LMPayByAllViewController>(drawer->centerViewController())->paybyappstore()->xxCount->text();
    }
};

struct Look {
    const char* name;
    void (BalanceLooksTest::*before)();
    void (BalanceLooksTest::*look)();
    size_t readsWhenNothingIsUnsettled;
    std::string (BalanceLooksTest::*shown)(); // null where the look shows no balance of its own
};

const Look kLooks[] = {
    {"TheLeftMenuOpens", &BalanceLooksTest::nothing, &BalanceLooksTest::openMenu, 1, &BalanceLooksTest::menuShows},
    {"TheUserCentreOpensAgain", &BalanceLooksTest::openUserCentreOnce, &BalanceLooksTest::openUserCentre, 0,
     &BalanceLooksTest::userCentreShows},
    {"TheRechargeHubOpens", &BalanceLooksTest::nothing, &BalanceLooksTest::openRechargeHub, 0,
     &BalanceLooksTest::rechargeHubShows},
    {"TheAccountLogsInAgainAfterAnother", &BalanceLooksTest::nothing, &BalanceLooksTest::logInAgainAfterAnother, 0,
     nullptr},
    {"AMinutePasses", &BalanceLooksTest::nothing, &BalanceLooksTest::letAMinutePass, 0, nullptr},
};

void PrintTo(const Look& look, std::ostream* os) { *os << look.name; }

class BalanceLookTest : public BalanceLooksTest, public testing::WithParamInterface<Look> {};

TEST_P(BalanceLookTest, ReadsOnlyTheMenusOwnWhenNothingIsUnsettled)
{
    (this->*GetParam().before)();
    // A read the login or the screens started is answered before the look: one is out at a time.
    ASSERT_TRUE(sinceSetUp.waitUntilHandled());
    service.clearRequests();
    (this->*GetParam().look)();
    // A read reaches the service on the network's thread: waited for, however loaded the machine.
    const size_t expected = GetParam().readsWhenNothingIsUnsettled;
    if (expected > 0)
        EXPECT_TRUE(waitFor([&] { return reads() >= expected; }));
    settle();
    EXPECT_EQ(reads(), expected);
}

TEST_P(BalanceLookTest, FindsALateTakeAndTellsIt)
{
    (this->*GetParam().before)();
    leaveAnUnsettledSend();
    service.wallets().set(kUser, kCoins - kBroadcastPrice); // the service took it late
    settle();
    ASSERT_FALSE(alert()) << "nothing read it yet";
    (this->*GetParam().look)();
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    // Told "目前未扣费" before, the fall may be another device's spend: a take that may have come late.
    EXPECT_EQ(alert()->title(), "之前的发送可能已扣费");
    EXPECT_NE(alert()->message().find("广播（500星币）：此前告知目前未扣费，但星币余额的变化可能是这次发送迟到的扣费"),
              std::string::npos)
        << alert()->message();
    EXPECT_EQ(UserInfo::sharedInstance().coin, kCoins - kBroadcastPrice);
    if (GetParam().shown)
        EXPECT_TRUE(waitFor([&] { return (this->*GetParam().shown)() == "780.00"; })) << (this->*GetParam().shown)();
    RunLoop::main().advance(seconds(0.5)); // the alert has faded in
    keepScreenRender(std::string("balance-look-") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Looks, BalanceLookTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

// While the send may still be taken the balance is read once a minute; once the take is found, no more.
TEST_F(BalanceLooksTest, TheMinutelyReadsLastAsLongAsASendIsUnsettled)
{
    leaveAnUnsettledSend();
    service.clearRequests();
    letAMinutePass();
    EXPECT_TRUE(waitFor([&] { return reads() == 1; })) << reads();
    service.wallets().set(kUser, kCoins - kBroadcastPrice);
    letAMinutePass();
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    service.clearRequests();
    for (int minute = 0; minute < 3; ++minute)
        letAMinutePass();
    settle();
    EXPECT_EQ(reads(), 0u);
}

// A send not charged until the bound after it left is nobody's take from then on: the reads end,
// and another device's later spend of its price tells the user nothing.
TEST_F(BalanceLooksTest, TheReadsEndWithTheBoundOfASendNotCharged)
{
    leaveAnUnsettledSend();
    for (int minute = 0; minute < 3; ++minute) // past the bound after the send left
        letAMinutePass();
    settle();
    service.clearRequests();
    service.wallets().set(kUser, kCoins - kBroadcastPrice);
    for (int minute = 0; minute < 3; ++minute)
        letAMinutePass();
    settle();
    EXPECT_EQ(reads(), 0u);
    openMenu(); // the menu reads each time it opens
    ASSERT_TRUE(waitFor([&] { return reads() == 1; }));
    settle();
    EXPECT_EQ(alert(), nullptr) << alert()->message();
}

// A look while its read is out reads no more; a read that hangs holds the next look back no
// longer than the read's limit.
TEST_F(BalanceLooksTest, OneReadIsOutAtATime)
{
    HeldReplies hanging(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getUserInfo")));
    openMenu();
    ASSERT_TRUE(hanging.waitUntilHeld());
    drawer->closeDrawerAnimated(false);
    openMenu();
    settle();
    EXPECT_EQ(reads(), 1u);
    RunLoop::main().advance(PaidSend::kReadLimit);
    drawer->closeDrawerAnimated(false);
    openMenu();
    EXPECT_TRUE(waitFor([&] { return reads() == 2; })) << reads();
}

} // namespace
