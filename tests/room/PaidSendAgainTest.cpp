// Every screen that spends coins, when the network loses the answer to its send: the balance is
// watched for a while, the screen says what became of the send, and a user who does what it says
// pays once, whether the service took the send at once, late, or never, and whether another
// device spent meanwhile.
#include "tests/room/PaidScreensFixture.h"

#include "platform/net/ErrorTexts.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/testing/Typing.h"
#include "shell/ui/PaidSendWatchView.h"

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendAgainTest : public PaidScreensFixture {
protected:
    // The screen, opened, sends through the network until it shows `shown` of the watch.
    OpenScreen sendIntoTheWatch(const Screen& screen, FaultyNetwork& network,
                                const std::string& shown = PaidSend::kConfirming)
    {
        OpenScreen opened = open(screen);
        network.send(opened.send);
        EXPECT_TRUE(waitFor([&] { return told(shown); })) << messages();
        return opened;
    }
    void broadcastWatched(FaultyNetwork& network) { sendIntoTheWatch(kBroadcast, network); }
};

// Taken, then the answer lost: told as sent at once, the screen does as after an answered send,
// and the next send goes (the seat board takes the next bid).
TEST_F(PaidSendAgainTest, ASendTakenThenDroppedIsToldAsSentAndTheNextOneGoes)
{
    const PaidSendFault taken = lostAnswers()[0];
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        arrange();
        OpenScreen opened = open(screen);
        {
            FaultyNetwork network(service, screen.method, taken);
            network.send(opened.send);
            EXPECT_TRUE(waitFor([&] {
                return told(screen.named() + failureWithoutAdvice(taken.description) + "，但已发送成功");
            })) << messages();
        }
        RunLoop::main().advance(seconds(0.5)); // the message has faded in
        keepPicture(screen, "taken");
        RunLoop::main().advance(seconds(2)); // the message has gone, and closing screens with it
        EXPECT_FALSE(opened.offersSend()) << "left as after a send the service answered";
        sendAgain(screen, opened);
        EXPECT_TRUE(paid(2 * screen.price)) << "the next send went: " << service.wallets().balance(kViewer);
        closeEverything();
    }
}

// Lost before the service saw it: while the balance is watched the screen says so with the
// balance and offers no send; only once it stayed put over the whole watch is the send told
// not charged so far (nothing more: the service may still take it), and sending again pays once.
TEST_F(PaidSendAgainTest, ASendNeverTakenIsToldUnsentOnlyAfterTheWatch)
{
    const PaidSendFault unsent = lostAnswers()[1];
    const std::string failure = failureWithoutAdvice(unsent.description);
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        arrange();
        FaultyNetwork network(service, screen.method, unsent);
        OpenScreen opened = sendIntoTheWatch(screen, network, failure + "，正在确认是否已发送");
        EXPECT_TRUE(told(std::string(PaidSendWatchView::kBalancePrefix) + "2000.00")) << messages();
        const Clock::TimePoint failedAt = Clock::now();
        RunLoop::main().advance(seconds(0.5));
        keepPicture(screen, "confirming");
        RunLoop::main().advance(seconds(25));
        settle();
        EXPECT_FALSE(told("可以放心重新发送")) << "not yet: a late take may still show";
        opened.send(); // a tap on the send, where the screen still shows it
        settle();
        EXPECT_EQ(sends(screen), 0u) << "nothing sent while the first is watched";
        if (show->m_giftView) { // the show room's panel, opened for the tap, closes again
            show->m_giftView->removeFromSuperview();
            show->m_giftView = nullptr;
        }
        watchToTheEnd(failedAt);
        EXPECT_TRUE(waitFor([&] { return told(screen.named() + failure + "，目前未扣费"); })) << messages();
        EXPECT_FALSE(told("可以放心重新发送"));
        RunLoop::main().advance(seconds(0.5));
        keepPicture(screen, "not-charged");
        RunLoop::main().advance(seconds(2)); // the message has gone: the tap reaches the send
        sendAgain(screen, opened);
        EXPECT_TRUE(paid(screen.price)) << messages();
        settle();
        EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
        closeEverything();
    }
}

// The service takes the send after the balance read right after the failure: a gateway that
// answered 500 at once, a service that takes it after the client gave up. The watch's later
// read sees the fall, and the user is never told to send again.
TEST_F(PaidSendAgainTest, ALateTakeIsToldAsSent)
{
    for (const Screen& screen : kScreens) {
        for (const PaidSendFault& f : lateTakes()) {
            SCOPED_TRACE(std::string(screen.name) + ", " + f.name);
            arrange();
            FaultyNetwork network(service, screen.method, f);
            const std::string failure = failureWithoutAdvice(f.description);
            sendIntoTheWatch(screen, network, failure + "，正在确认是否已发送");
            const Clock::TimePoint failedAt = Clock::now();
            settle(); // the read at once: nothing spent yet
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins);
            RunLoop::main().advance(seconds(10));
            ASSERT_TRUE(paid(screen.price)) << "the peer passed the send on";
            watchToTheEnd(failedAt);
            EXPECT_TRUE(waitFor([&] { return told(failure + "，但已发送成功"); })) << messages();
            EXPECT_FALSE(told("可以放心重新发送"));
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
            closeEverything();
        }
    }
}

// The same account spends on another device while the send is watched: at another price, and at
// the same price where the room shows the user's sends (no echo came). The screen shows the
// balance and says the outcome is unknown; a second send goes only once the user confirms the
// warning that it may be charged twice.
TEST_F(PaidSendAgainTest, AnotherDevicesSpendLeavesTheOutcomeUnknownAndASecondSendAsksFirst)
{
    const PaidSendFault unsent = lostAnswers()[1];
    for (const Screen& screen : kScreens) {
        for (const bool samePrice : {false, true}) {
            if (samePrice && !screen.echoed())
                continue; // without an echo nothing tells that spend from this one
            SCOPED_TRACE(std::string(screen.name) + (samePrice ? ", the same price" : ", another price"));
            arrange();
            if (samePrice)
                PaidSend::roomListens(room.get());
            OpenScreen opened = open(screen);
            FaultyNetwork network(service, screen.method, unsent);
            network.send(opened.send);
            ASSERT_TRUE(waitFor([&] { return told("正在确认是否已发送"); })) << messages();
            const Clock::TimePoint failedAt = Clock::now();
            const long long elsewhere = samePrice ? screen.price : 221;
            service.wallets().set(kViewer, kCoins - elsewhere);
            watchToTheEnd(failedAt);
            const std::string balance = std::to_string(kCoins - elsewhere) + ".00";
            EXPECT_TRUE(waitFor([&] { return told("发送结果未知，当前星币余额：" + balance); })) << messages();
            EXPECT_FALSE(told("已发送成功"));
            EXPECT_FALSE(told("可以放心重新发送"));
            RunLoop::main().advance(seconds(3));
            sendAgain(screen, opened);
            settle();
            ASSERT_TRUE(alert()) << "the second send asks first";
            EXPECT_EQ(alert()->title(), "上次发送的结果未知");
            EXPECT_NE(alert()->message().find("上次的" + paidSendName(screen.what, double(screen.price))),
                      std::string::npos)
                << alert()->message();
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins - elsewhere) << "nothing sent before the answer";
            uitest::tap(*uitest::findByText(*alert(), "仍然发送"));
            EXPECT_TRUE(paid(elsewhere + screen.price)) << "sent once confirmed";
            closeEverything();
        }
    }
}

// A lucky box pays coins back that the cached balance does not hold: the answer that names them
// comes after the panel's reads, or is lost. Either way the next gift is measured against a
// balance read after the box, and paid once. A 掌声 taken and dropped is told as sent; but while
// the lost box may still credit any amount, no reading proves what became of it: unknown.
TEST_F(PaidSendAgainTest, AStaleBalanceAfterALuckyBoxIsReadBeforeTheNextSend)
{
    auto sendGift = [this](int giftId) {
        auto panel = show->showGiftView();
        ASSERT_TRUE(waitFor([&] { return !panel->giftList().empty(); }));
        RunLoop::main().advance(seconds(0.5));
        window->layoutIfNeeded();
        bool found = false;
        for (size_t i = 0; i < panel->giftList().size(); ++i)
            if (panel->giftList()[i]->giftId == giftId) {
                uitest::tap(*panel->giftItem(int(i)));
                found = true;
            }
        ASSERT_TRUE(found) << giftId;
        uitest::tap(*uitest::findByText(*panel, "赠送"));
    };
    for (const bool answerLost : {false, true}) {
        SCOPED_TRACE(answerLost ? "the box's answer lost" : "the box's answer after the panel's reads");
        arrange();
        if (answerLost) {
            FaultyNetwork network(service, "GiftService.openLuckyBox", lostAnswers()[0]);
            RequestsStarted requests;
            sendGift(1201); // 幸运宝箱, 100 coins, 10 back
            ASSERT_TRUE(waitFor([&] { return told("赠送成功!"); }));
            ASSERT_TRUE(requests.waitUntilHandled()) << "the box's answer is lost";
        } else {
            // The box opens once the panel's own reads of the balance are in: they miss its prize.
            HeldReplies opening(service,
                                HeldReplies::first(HeldReplies::method("MobileService.GiftService.openLuckyBox")));
            sendGift(1201);
            ASSERT_TRUE(waitFor([&] { return told("赠送成功!"); }));
            ASSERT_TRUE(opening.waitUntilHeld());
            ASSERT_TRUE(opening.waitUntilOthersHandled());
            EXPECT_EQ(UserInfo::sharedInstance().coin, 1900);
            ASSERT_TRUE(opening.releaseAndWaitUntilHandled());
        }
        ASSERT_EQ(service.wallets().balance(kViewer), 1910);
        RunLoop::main().advance(seconds(3));
        {
            FaultyNetwork network(service, "GiftService.sendGift", lostAnswers()[0]);
            network.send([&] { sendGift(102); }); // 掌声, 10 coins, taken and dropped
            const std::string failure = failureWithoutAdvice(lostAnswers()[0].description);
            if (answerLost) {
                ASSERT_TRUE(waitFor([&] { return told("正在确认是否已发送"); })) << messages();
                watchToTheEnd(Clock::now());
            }
            const std::string outcome = answerLost ? "发送结果未知，当前星币余额：1900.00" : "但已发送成功";
            EXPECT_TRUE(waitFor([&] { return told("掌声×1（10星币）：" + failure + "，" + outcome); })) << messages();
        }
        EXPECT_EQ(service.wallets().balance(kViewer), 1900);
        closeEverything();
    }
}

// The show room's panel closes at once, so a second gift can be tapped while the first is out:
// it is held back until the first is answered, then goes.
TEST_F(PaidSendAgainTest, ASecondSendWaitsWhileTheFirstIsOut)
{
    arrange();
    OpenScreen first = showRoomGiftPanel();
    {
        HeldReplies held(service, HeldReplies::first(HeldReplies::method("MobileService.GiftService.sendGift")));
        ASSERT_TRUE(balanceRead());
        first.send();
        ASSERT_TRUE(held.waitUntilHeld());
        RunLoop::main().advance(seconds(1));
        showRoomGiftPanel().send();
        EXPECT_TRUE(told(PaidSend::stillSettling())) << messages();
        EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u);
        ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    }
    EXPECT_TRUE(waitFor([&] { return told("赠送成功!"); }));
    RunLoop::main().advance(seconds(3));
    showRoomGiftPanel().send();
    EXPECT_TRUE(paid(20));
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 2u);
}

// A balance read that hangs holds the send no longer than the watch: at its end the outcome is
// told unknown, and no paid send is held back any more.
TEST_F(PaidSendAgainTest, AHangingBalanceReadHoldsNothingPastTheWatch)
{
    arrange();
    // The send's own read is answered, and every read after it hangs.
    HeldReplies hanging(service, HeldReplies::after(1, HeldReplies::method("MobileService.UserService.getUserInfo")));
    FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
    broadcastWatched(network);
    RunLoop::main().advance(std::end(PaidSend::kReadTimes)[-1] + PaidSend::kReadLimit);
    EXPECT_TRUE(waitFor([&] { return told("发送结果未知，请稍后在左侧菜单查看星币余额"); })) << messages();
    EXPECT_FALSE(PaidSend::busy());
}

// These two run in this order: the first ends while a send is watched, and the next test, which
// resets nothing itself, must still send.
TEST_F(PaidSendAgainTest, ATestMayEndWhileASendIsWatched)
{
    prepare();
    FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
    broadcastWatched(network);
    EXPECT_TRUE(PaidSend::busy());
}

TEST_F(PaidSendAgainTest, TheNextTestSendsFreely)
{
    prepare();
    broadcast().send();
    EXPECT_TRUE(paid(500)) << messages();
}

// A reset drops the reads the watch started: one still on its way is withdrawn, so that nothing
// of it lands afterwards, least of all as the balance of what comes next.
TEST_F(PaidSendAgainTest, AResetDropsTheReadsItStarted)
{
    prepare(1280);
    // The watch's first read, after the one the send leaves on.
    HeldReplies read(service, HeldReplies::first(HeldReplies::after(
                                  1, HeldReplies::method("MobileService.UserService.getUserInfo"))));
    FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
    RequestsStarted requests;
    broadcastWatched(network);
    settle(); // the read at once leaves
    ASSERT_TRUE(read.waitUntilHeld());
    ASSERT_TRUE(read.waitUntilOthersHandled());
    ASSERT_EQ(requests.unhandled(), 1u) << "the read is out";
    PaidSend::reset();
    EXPECT_EQ(requests.unhandled(), 0u) << "the read is withdrawn";
    UserInfo::sharedInstance().coin = double(kCoins); // as the next login leaves it
    ASSERT_TRUE(read.releaseAndWaitUntilHandled());
    EXPECT_EQ(UserInfo::sharedInstance().coin, kCoins);
}

// The service takes the send after the watch ended without seeing it: the screen said only that
// nothing was charged so far, and once a reading shows the fall the user is told, over whatever
// screen shows, which send may have been taken late (the fall alone may be another device's
// spend); also after he sent it again and that one was paid at once.
TEST_F(PaidSendAgainTest, ATakeAfterTheWatchIsToldLater)
{
    PaidSendFault late = lateTakes()[0];
    late.fault.late = seconds(100);
    const std::string failure = failureWithoutAdvice(late.description);
    for (const Screen& screen : kScreens) {
        for (const bool resent : {false, true}) {
            SCOPED_TRACE(std::string(screen.name) + (resent ? ", sent again" : ""));
            arrange();
            FaultyNetwork network(service, screen.method, late);
            OpenScreen opened = sendIntoTheWatch(screen, network);
            const Clock::TimePoint failedAt = Clock::now();
            watchToTheEnd(failedAt);
            EXPECT_TRUE(waitFor([&] { return told(screen.named() + failure + "，目前未扣费"); })) << messages();
            if (resent) {
                RunLoop::main().advance(seconds(2.5)); // the message has gone
                sendAgain(screen, opened);
                ASSERT_TRUE(paid(screen.price)) << "sent again, and answered";
            }
            closeEverything(); // the user goes on elsewhere
            // The peer counts its 100 s from when its thread has answered, which on a loaded
            // machine may come after the watch's clock moved on.
            RunLoop::main().advance(failedAt + seconds(100) + PaidSend::kReadTimes[2] + PaidSend::kReadLimit - Clock::now());
            const long long sends = resent ? 2 : 1;
            ASSERT_TRUE(paid(sends * screen.price)) << "the peer passed the first send on";
            auto menu = openLeftMenu();
            ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
            EXPECT_EQ(alert()->title(), "之前的发送可能已扣费");
            EXPECT_NE(alert()->message().find(screen.named() + "此前告知目前未扣费，但星币余额的变化可能是这次发送迟到的扣费"),
                      std::string::npos)
                << alert()->message();
            const std::string balance = std::to_string(kCoins - sends * screen.price) + ".00";
            EXPECT_TRUE(waitFor([&] { return menu->starlabel->text() == balance; })) << menu->starlabel->text();
            keepPicture(screen, resent ? "late-take-after-resend" : "late-take");
            alert()->removeFromSuperview();
            window->setRootViewController(roomScreen);
        }
    }
}

// Its line, heard while the request was out, tells the send taken as soon as its answer is lost:
// the watch has nothing left to read, then or later.
TEST_F(PaidSendAgainTest, ASendToldTakenAtOnceReadsNoMore)
{
    OpenScreen opened = openWhereTheRoomListens(kBroadcast);
    {
        FaultyNetwork network(service, kBroadcast.method, lostAnswers()[0]);
        HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
        ASSERT_TRUE(balanceRead());
        opened.send();
        ASSERT_TRUE(request.waitUntilHeld());
        PaidSend::heardInRoom(kBroadcast.echo);
        ASSERT_TRUE(request.releaseAndWaitUntilHandled());
    }
    ASSERT_TRUE(waitFor([&] { return told("广播（500星币）：" + failureWithoutAdvice(lostAnswers()[0].description) + "，但已发送成功"); }))
        << messages();
    settle();
    auto reads = [this] {
        const auto isRead = HeldReplies::method("MobileService.UserService.getUserInfo");
        const auto received = service.requests();
        return std::count_if(received.begin(), received.end(), isRead);
    };
    const auto readsWhenTold = reads();
    RunLoop::main().advance(std::end(PaidSend::kReadTimes)[-1] + PaidSend::kReadLimit);
    settle();
    EXPECT_EQ(reads(), readsWhenTold);
}

// Lines come seconds behind the answers: the line of a send answered just before settles nothing
// else, however alike, while a send that never reached the service is watched.
TEST_F(PaidSendAgainTest, ALateLineOfAnEarlierIdenticalSendSettlesNothingElse)
{
    const PaidSendFault unsent = lostAnswers()[1];
    const std::string failure = failureWithoutAdvice(unsent.description);
    for (const Screen& screen : kScreens) {
        if (!screen.echoed())
            continue;
        SCOPED_TRACE(screen.name);
        OpenScreen opened = openWhereTheRoomListens(screen);
        opened.send();
        ASSERT_TRUE(paid(screen.price)) << "the first, answered";
        ASSERT_TRUE(waitFor([] { return !PaidSend::busy(); }));
        RunLoop::main().advance(seconds(3)); // its message has gone, closing screens with it
        FaultyNetwork network(service, screen.method, unsent);
        network.send([&] { sendAgain(screen, opened); });
        ASSERT_TRUE(waitFor([&] { return told("正在确认是否已发送"); })) << messages();
        const Clock::TimePoint failedAt = Clock::now();
        PaidSend::heardInRoom(screen.echo); // the first one's line
        settle();
        EXPECT_TRUE(PaidSend::busy()) << "still watched";
        EXPECT_FALSE(told("已发送成功"));
        watchToTheEnd(failedAt);
        EXPECT_TRUE(waitFor([&] { return told(screen.named() + failure + "，目前未扣费"); })) << messages();
        EXPECT_EQ(service.wallets().balance(kViewer), kCoins - screen.price) << "paid once";
        closeEverything();
    }
}

// In the room, only the send's line tells it went; once the user has left that room no line can
// come, and the fall by the price tells. Another room's exit leaves the room entered listening.
TEST_F(PaidSendAgainTest, AfterTheRoomIsLeftAFallByThePriceTellsTheSend)
{
    arrange();
    const PaidSendFault taken = lostAnswers()[0];
    PaidSend::roomListens(room.get());
    FaultyNetwork network(service, "addRoomBroadcast", taken);
    sendIntoTheWatch(kBroadcast, network, "正在确认是否已发送");
    const char anotherRoom = 0;
    PaidSend::roomStopsListening(&anotherRoom);
    settle();
    EXPECT_TRUE(PaidSend::busy()) << "the line may still come";
    PaidSend::roomStopsListening(room.get());
    EXPECT_TRUE(waitFor([&] { return told("广播（500星币）：" + failureWithoutAdvice(taken.description) + "，但已发送成功"); }))
        << messages();
}

// The watch's reads answer in whatever order: the balance it shows is the one read last, not the
// one that came in last.
TEST_F(PaidSendAgainTest, TheWatchShowsTheLatestReadingWhateverOrderTheyCome)
{
    arrange();
    // The watch's read at once, after the one the send leaves on.
    HeldReplies atOnce(service, HeldReplies::first(HeldReplies::after(
                                    1, HeldReplies::method("MobileService.UserService.getUserInfo"))));
    FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
    broadcastWatched(network);
    settle(); // the read at once leaves
    ASSERT_TRUE(atOnce.waitUntilHeld());
    service.wallets().set(kViewer, 1779); // another device spends
    RunLoop::main().advance(seconds(20));
    ASSERT_TRUE(waitFor([&] { return told(std::string(PaidSendWatchView::kBalancePrefix) + "1779.00"); })) << messages();
    service.wallets().set(kViewer, kCoins); // what the read at once found, answered last
    ASSERT_TRUE(atOnce.releaseAndWaitUntilHandled());
    service.wallets().set(kViewer, 1779);
    settle();
    EXPECT_TRUE(told(std::string(PaidSendWatchView::kBalancePrefix) + "1779.00")) << messages();
    EXPECT_FALSE(told(std::string(PaidSendWatchView::kBalancePrefix) + "2000.00")) << messages();
}

// The warning that a send's outcome is unknown is its account's: the next account sends freely,
// and the first is warned again once he is back.
TEST_F(PaidSendAgainTest, AnUnknownOutcomeWarnsOnlyItsOwnAccount)
{
    arrange();
    {
        FaultyNetwork network(service, "addRoomBroadcast", lostAnswers()[1]);
        broadcastWatched(network);
        const Clock::TimePoint failedAt = Clock::now();
        service.wallets().set(kViewer, 1779); // another device spends
        watchToTheEnd(failedAt);
        ASSERT_TRUE(waitFor([&] { return told("发送结果未知"); })) << messages();
    }
    closeEverything();
    logIn("10002");
    service.wallets().set("10002", kCoins);
    UserInfo::sharedInstance().coin = double(kCoins);
    broadcast().send();
    EXPECT_TRUE(waitFor([&] { return service.wallets().balance("10002") == kCoins - 500; })) << "sent without a warning";
    EXPECT_FALSE(alert());
    closeEverything();
    logIn(kViewer);
    UserInfo::sharedInstance().coin = 1779;
    broadcast().send();
    settle();
    ASSERT_TRUE(alert()) << "his own send's warning";
    EXPECT_EQ(alert()->title(), "上次发送的结果未知");
}

} // namespace
