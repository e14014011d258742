// Which readings of the balance a paid send is judged by, on the real screens against the
// stand-in: the balance it leaves on is one read just before it, it does not leave where that
// reading told news of an earlier send, and a reading out while it leaves may hold it.
#include "tests/room/PaidScreensFixture.h"

namespace {

using namespace lumora;
using namespace paid_screens;

using PaidSendReadingTest = PaidScreensFixture;

// Another device of the account collects an award a moment after a screen read the balance, then
// a send whose line no room shows is taken and its answer lost: the send leaves on a balance it
// reads itself, so the fall by its price tells it taken, and nobody is told it was not charged
// (for the seat bid the award and the take would cancel out).
TEST_F(PaidSendReadingTest, ACreditElsewhereBeforeTheSendIsInTheBalanceItLeavesOn)
{
    const PaidSendFault taken = lostAnswers()[0];
    const long long award = 100;
    for (const Screen* screen : {&kSeatBid, &kBroadcast}) {
        SCOPED_TRACE(screen->name);
        arrange();
        OpenScreen opened = open(*screen);
        settle();
        ASSERT_TRUE(balanceRead()); // a screen's own read, as the gift panel's as it opens
        RunLoop::main().advance(seconds(1.4));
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

// A send told "not charged so far" is taken late, and the user sends it again before anything
// read the balance: the resend's own first read tells him of the take, and the resend does not
// leave (he would pay twice). The news is what he sees, over the screen, which offers the send
// again: sent once more, he pays twice knowingly.
TEST_F(PaidSendReadingTest, AResendWhoseFirstReadTellsTheEarlierTakeDoesNotLeave)
{
    PaidSendFault late = lateTakes()[0];
    late.fault.late = seconds(100);
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        arrange();
        FaultyNetwork network(service, screen.method, late);
        OpenScreen opened = open(screen);
        network.send(opened.send);
        ASSERT_TRUE(waitFor([&] { return told(PaidSend::kConfirming); })) << messages();
        const Clock::TimePoint failedAt = Clock::now();
        watchToTheEnd(failedAt);
        ASSERT_TRUE(waitFor([&] { return told(screen.named()) && told("目前未扣费"); })) << messages();
        // As in the late take's own test: the peer's 100 s may start after the watch's clock moved.
        RunLoop::main().advance(failedAt + seconds(100) + PaidSend::kReadTimes[2] + PaidSend::kReadLimit - Clock::now());
        ASSERT_TRUE(paid(screen.price)) << "the peer passed the first send on";
        settle();
        ASSERT_FALSE(alert()) << "nothing read the balance since the take";

        sendAgain(screen, opened);
        ASSERT_TRUE(waitFor([] { return alert() != nullptr; })) << messages();
        settle();
        EXPECT_NE(alert()->message().find(screen.named()), std::string::npos) << alert()->message();
        EXPECT_EQ(sends(screen), 1u) << "the resend did not leave";
        EXPECT_FALSE(PaidSend::busy());
        RunLoop::main().advance(seconds(0.5)); // it has shown
        keepPicture(screen, "news-before-resend");
        uitest::tap(*uitest::findByText(*alert(), "确定"));
        if (screen.open != &PaidScreensFixture::showRoomGiftPanel) // that panel closes on any tap
            EXPECT_TRUE(opened.offersSend()) << "the send is offered again";

        sendAgain(screen, opened);
        settle();
        if (alert()) // the earlier send may still be asked about: the user sends all the same
            uitest::tap(*uitest::findByText(*alert(), "仍然发送"));
        EXPECT_TRUE(paid(2 * screen.price)) << "sent again once he knows";
        closeEverything();
    }
}

// A song was told not charged so far. A read of the balance (the menu's) leaves as the fly
// screen's own read is answered, just before the fly screen leaves; the service takes the fly
// screen, and serves the read after the take, before the lost answer's watch reads: the reading
// holds the fly screen, which is never told "not charged" (its resend would pay twice).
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
    std::optional<HeldReplies> menu;
    asTheNextReadingComesIn([&] {
        menu.emplace(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getUserInfo")));
        refreshUserInfo(&*menu, {}); // the menu's read, out as the send leaves
    });
    {
        // Its answer never comes: the client gives up after a while, long enough for the read
        // served after the take to come in before the watch reads.
        const PaidSendFault silence = paidSendFaults()[2];
        FaultyNetwork network(service, kFlyScreen.method, silence);
        LumoraAppHttpClient::sharedClient().setTimeout(std::chrono::milliseconds(2000));
        network.send(opened.send);
        ASSERT_TRUE(paid(kFlyScreen.price)) << "the service took the fly screen";
        ASSERT_TRUE(menu && menu->waitUntilHeld());
        menu->release();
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
