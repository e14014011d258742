// Which readings of the balance a paid send is judged by, on the real screens against the
// stand-in: the balance it leaves on is one read just before it.
#include "tests/room/PaidScreensFixture.h"

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendReadingTest : public PaidScreensFixture {
protected:
    static constexpr const Screen& kSeatBid = kScreens[3];
    static constexpr const Screen& kBroadcast = kScreens[4];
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

} // namespace
