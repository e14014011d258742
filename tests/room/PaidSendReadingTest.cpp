// Which readings of the balance a paid send is judged by, on the real screens against the
// stand-in: the balance it leaves on is one read just before it, and a reading out while it
// leaves may hold it.
#include "tests/room/PaidScreensFixture.h"

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendReadingTest : public PaidScreensFixture {
protected:
    static constexpr const Screen& kSong = kScreens[2];
    static constexpr const Screen& kSeatBid = kScreens[3];
    static constexpr const Screen& kBroadcast = kScreens[4];
    static constexpr const Screen& kFlyScreen = kScreens[5];
};

// Another device of the account collects an award the balance shown does not hold, then a send
// whose line no room shows is taken and its answer lost: the send leaves on a balance read
// first, so the fall by its price tells it taken, and nobody is told it was not charged.
TEST_F(PaidSendReadingTest, ACreditElsewhereBeforeTheSendIsInTheBalanceItLeavesOn)
{
    const PaidSendFault taken = lostAnswers()[0];
    const long long award = 100;
    for (const Screen* screen : {&kSeatBid, &kBroadcast}) {
        SCOPED_TRACE(screen->name);
        arrange();
        OpenScreen opened = open(*screen);
        settle();
        RunLoop::main().advance(PaidSend::kFreshReading + seconds(1)); // what the screen read is old
        service.wallets().set(kViewer, kCoins + award);
        {
            FaultyNetwork network(service, screen->method, taken);
            network.send(opened.send);
            ASSERT_TRUE(waitFor([&] { return told(PaidSend::kConfirming); })) << messages();
            watchToTheEnd(Clock::now());
            EXPECT_TRUE(waitFor([&] {
                return told(screen->named() + failureWithoutAdvice(taken.description) + "，但已发送成功");
            })) << messages();
        }
        EXPECT_FALSE(told("目前未扣费")) << messages();
        RunLoop::main().advance(seconds(0.5)); // the message has faded in
        keepPicture(*screen, "credit-elsewhere");
        EXPECT_EQ(service.wallets().balance(kViewer), kCoins + award - screen->price) << "paid once";
        closeEverything();
    }
}

// A song was told not charged so far. A read of the balance is out as the fly screen leaves on a
// fresh balance; the service takes the fly screen, and serves the read after the take, before
// the lost answer's watch reads: the reading holds the fly screen, which is never told "not
// charged" (its resend would pay twice).
TEST_F(PaidSendReadingTest, AReadOutAsTheSendLeavesMayHoldIt)
{
    arrange();
    {
        FaultyNetwork network(service, kSong.method, lostAnswers()[1]);
        open(kSong).send();
        ASSERT_TRUE(waitFor([&] { return told(PaidSend::kConfirming); })) << messages();
        watchToTheEnd(Clock::now());
        ASSERT_TRUE(waitFor([&] { return told(kSong.named()); }) && told("目前未扣费")) << messages();
    }
    closeEverything();
    OpenScreen opened = open(kFlyScreen);
    ASSERT_TRUE(balanceRead()); // the screen's own read as it opens
    HeldReplies menu(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getUserInfo")));
    refreshUserInfo(&menu, {}); // the menu's read, out as the send leaves
    ASSERT_TRUE(menu.waitUntilHeld());
    RunLoop::main().advance(seconds(1)); // the send leaves after it, on the screen's reading still
    {
        // Its answer never comes: the client gives up after a while, long enough for the read
        // served after the take to come in before the watch reads.
        const PaidSendFault silence = paidSendFaults()[2];
        FaultyNetwork network(service, kFlyScreen.method, silence);
        LumoraAppHttpClient::sharedClient().setTimeout(std::chrono::milliseconds(2000));
        network.send(opened.send);
        ASSERT_TRUE(paid(kFlyScreen.price)) << "the service took the fly screen";
        menu.release();
        ASSERT_TRUE(waitFor([] { return UserInfo::sharedInstance().coin == double(kCoins - 1000); }));
        // The reading already held it when its answer was lost: no watch need wait for more.
        watchToTheEnd(Clock::now());
        ASSERT_TRUE(waitFor([] { return !PaidSend::busy(); }));
        settle();
        RunLoop::main().advance(seconds(0.5)); // the message has faded in
        keepPicture(kFlyScreen, "read-out-as-it-leaves");
        EXPECT_FALSE(told(kFlyScreen.named() + failureWithoutAdvice(silence.description) + "，目前未扣费"))
            << messages();
        EXPECT_TRUE(told(kFlyScreen.named() + failureWithoutAdvice(silence.description) + "，但已发送成功"))
            << messages();
    }
    EXPECT_EQ(service.wallets().balance(kViewer), kCoins - kFlyScreen.price) << "paid once";
}

} // namespace
