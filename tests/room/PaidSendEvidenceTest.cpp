// What comes after a paid send's watch, on the real screens against the stand-in: a line goes to
// the send that waits for it, a logout leaves the send with its account, and a send whose record
// can't be kept asks first.
#include "tests/room/PaidScreensFixture.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/testing/Typing.h"
#include "service/UserInfoRefresh.h"

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendEvidenceTest : public PaidScreensFixture {
protected:
    void TearDown() override
    {
        simulateFullDiskUnder({});
        PaidScreensFixture::TearDown();
    }
};

// A send told "not charged so far" is sent again and the service takes the resend, whose line
// comes before its answer: that line is the resend's, and the first is not told taken.
TEST_F(PaidSendEvidenceTest, AResendsLineBeforeItsAnswerTellsNothingOfTheFirst)
{
    const PaidSendFault unsent = lostAnswers()[1];
    for (const Screen& screen : kScreens) {
        if (!screen.echoed())
            continue;
        SCOPED_TRACE(screen.name);
        OpenScreen opened = openWhereTheRoomListens(screen);
        {
            FaultyNetwork network(service, screen.method, unsent);
            network.send(opened.send);
            ASSERT_TRUE(waitFor([&] { return told("正在确认是否已发送"); })) << messages();
            watchToTheEnd(Clock::now());
            ASSERT_TRUE(waitFor([&] { return told("目前未扣费"); })) << messages();
        }
        // The message has gone, and the service can no longer make the first's line.
        RunLoop::main().advance(PaidSendLedger::kLineShowsWithin);
        {
            HeldReplies answer(service, HeldReplies::first(HeldReplies::methodHolding(screen.method)));
            sendAgain(screen, opened);
            ASSERT_TRUE(answer.waitUntilHeld());
            PaidSend::heardInRoom(screen.echo); // the resend's line, ahead of its answer
            settle();
            ASSERT_TRUE(answer.releaseAndWaitUntilHandled());
        }
        ASSERT_TRUE(waitFor([] { return !PaidSend::busy(); }));
        settle();
        EXPECT_FALSE(alert()) << alert()->message();
        EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
        closeEverything();
    }
}

// The account logs out while its send is watched, and another logs in: the screen ends without a
// word, the other account hears nothing of it, and the first is told once he is back.
TEST_F(PaidSendEvidenceTest, ALogoutDuringTheWatchLeavesTheSendWithItsAccount)
{
    arrange();
    FaultyNetwork network(service, kBroadcast.method, lostAnswers()[0]); // taken, the answer lost
    OpenScreen opened = open(kBroadcast);
    network.send(opened.send);
    ASSERT_TRUE(waitFor([&] { return told("正在确认是否已发送"); })) << messages();
    logIn("10002");
    service.wallets().set("10002", 0);
    EXPECT_FALSE(PaidSend::busy()) << "the watch ended with its account";
    RunLoop::main().advance(std::end(PaidSend::kReadTimes)[-1] + PaidSend::kReadLimit);
    refreshUserInfo(&UserInfo::sharedInstance(), {});
    settle();
    EXPECT_FALSE(told("广播（500星币）")) << messages();
    EXPECT_FALSE(alert());
    keepPicture(kBroadcast, "logout-during-watch");

    logIn(kViewer);
    refreshUserInfo(&UserInfo::sharedInstance(), {});
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "之前的发送已成功");
    EXPECT_NE(alert()->message().find("广播（500星币）"), std::string::npos) << alert()->message();
}

// The account logs out while its send's request is out, and the service answers while he is
// away: the send is not forgotten. An answer that says taken is told once he is back, though
// another device's spend meanwhile leaves the reading alone unable to tell it; a lost one leaves
// the outcome unknown, so that his next paid send warns.
TEST_F(PaidSendEvidenceTest, ALogoutWhileTheRequestIsOutLeavesTheSendWithItsAccount)
{
    const long long elsewhere = 221;
    for (const bool answerLost : {false, true}) {
        SCOPED_TRACE(answerLost ? "the answer lost" : "answered taken");
        arrange();
        OpenScreen opened = open(kBroadcast);
        {
            std::optional<FaultyNetwork> network;
            if (answerLost)
                network.emplace(service, kBroadcast.method, lostAnswers()[0]);
            HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
            ASSERT_TRUE(balanceRead());
            opened.send();
            ASSERT_TRUE(request.waitUntilHeld());
            UserInfo::sharedInstance().clear(); // logged out
            EXPECT_FALSE(PaidSend::busy()) << "the screen ends with its account";
            ASSERT_TRUE(request.releaseAndWaitUntilHandled());
        }
        ASSERT_EQ(service.wallets().balance(kViewer), kCoins - kBroadcast.price) << "taken";
        settle();
        EXPECT_FALSE(alert()) << "nobody is told while he is away";
        closeEverything();

        logIn(kViewer);
        if (answerLost) {
            UserInfo::sharedInstance().coin = double(kCoins - kBroadcast.price); // as the login left it
            broadcast().send();
            settle();
            ASSERT_TRUE(alert()) << "his next send asks first";
            EXPECT_EQ(alert()->title(), "上次发送的结果未知");
            EXPECT_NE(alert()->message().find("广播（500星币）"), std::string::npos) << alert()->message();
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins - kBroadcast.price) << "nothing sent yet";
            RunLoop::main().advance(seconds(0.5)); // it has shown
            keepPicture(kBroadcast, "logout-request-out-warns");
            uitest::tap(*uitest::findByText(*alert(), "取消"));
        } else {
            service.wallets().set(kViewer, kCoins - kBroadcast.price - elsewhere); // another device spent too
            refreshUserInfo(&UserInfo::sharedInstance(), {});
            ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
            EXPECT_EQ(alert()->title(), "之前的发送已成功");
            EXPECT_NE(alert()->message().find("广播（500星币）"), std::string::npos) << alert()->message();
            RunLoop::main().advance(seconds(0.5));
            keepPicture(kBroadcast, "logout-request-out-told");
        }
        closeEverything();
    }
}

// The account logs out while its send's request is out and is back before the answer, his login's
// read showing nothing spent: while the service may still take the send he hears nothing of it,
// and the answer that comes then is told at once, with the balance read again.
TEST_F(PaidSendEvidenceTest, AnAnswerThatComesOnceTheAccountIsBackIsToldAtOnce)
{
    arrange();
    OpenScreen opened = open(kBroadcast);
    HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
    ASSERT_TRUE(balanceRead());
    opened.send();
    ASSERT_TRUE(request.waitUntilHeld());
    UserInfo::sharedInstance().clear(); // logged out
    settle();
    closeEverything();
    logIn(kViewer);
    ASSERT_TRUE(balanceRead()); // the login's read, served before the send is taken
    settle();
    EXPECT_FALSE(alert()) << "not \"目前未扣费\" while it may still be taken: " << alert()->message();
    ASSERT_TRUE(request.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "之前的发送已成功");
    EXPECT_NE(alert()->message().find("广播（500星币）"), std::string::npos) << alert()->message();
    EXPECT_TRUE(waitFor([] { return UserInfo::sharedInstance().coin == double(kCoins - kBroadcast.price); }))
        << UserInfo::sharedInstance().coin;
}

// The user closes the screen while its send's request is out, and the service takes the send: no
// screen waits for the answer, so it is news, told over whatever shows, naming the send. The show
// room's gift panel closes at the send, and its room waits for the answer: the user leaves the room.
TEST_F(PaidSendEvidenceTest, AnAnswerThatComesOnceItsScreenClosedIsToldWhereverTheUserIs)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        arrange();
        OpenScreen opened = open(screen);
        HeldReplies answer(service, HeldReplies::first(HeldReplies::methodHolding(screen.method)));
        opened.send();
        ASSERT_TRUE(answer.waitUntilHeld());
        if (roomScreen->presentedViewController())
            roomScreen->dismissViewControllerAnimated(false);
        for (const auto& view : std::vector(room->subviews()))
            view->removeFromSuperview();
        room->removeFromSuperview();
        settle();
        ASSERT_TRUE(answer.releaseAndWaitUntilHandled());
        ASSERT_TRUE(waitFor([] { return alert() != nullptr; })) << messages();
        RunLoop::main().advance(seconds(0.5)); // it has shown
        EXPECT_EQ(alert()->title(), "之前的发送已成功");
        EXPECT_EQ(alert()->message(), screen.named() + "此前未能确认的这次发送已成功，星币已扣除");
        keepPicture(screen, "answered-after-closing");
        EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
        roomScreen->view()->addSubview(room);
        closeEverything();
    }
}

// The home can't be written, so a send out when the program ends would be forgotten: the user is
// asked before it leaves; 取消 sends nothing, 仍然发送 sends once.
TEST_F(PaidSendEvidenceTest, ASendWhoseRecordCantBeKeptAsksFirst)
{
    arrange();
    simulateFullDiskUnder(UserDefaults::standardUserDefaults().path().parent_path());
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "仍然发送" : "取消");
        OpenScreen opened = open(kBroadcast);
        opened.send();
        ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
        RunLoop::main().advance(seconds(0.5)); // it has shown
        EXPECT_EQ(alert()->title(), "无法保存发送记录");
        EXPECT_EQ(sends(kBroadcast), 0u) << "nothing left before the answer";
        if (anyway)
            keepPicture(kBroadcast, "unkept-asks");
        uitest::tap(*uitest::findByText(*alert(), anyway ? "仍然发送" : "取消"));
        settle();
        EXPECT_EQ(paid(anyway ? 500 : 0), true);
        closeEverything();
    }
}

} // namespace
