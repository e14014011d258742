// What the user is told of a send whose outcome the client has not seen, on the real screens
// against the stand-in: nothing certain while the service may still take it, its answer heard
// whenever it comes, and no fall taken as proof of a take once he was told otherwise.
#include "tests/room/PaidScreensFixture.h"
#include "tests/testkit/PaidSendRelaunch.h"

#include "service/BalanceReadings.h"
#include "service/PaidSendEvidence.h"
#include "tests/testkit/HeldReplies.h"
#include "tools/standin/GiftDesk.h"

namespace {

using namespace lumora;
using namespace paid_screens;

class PaidSendProofTest : public PaidScreensFixture {
protected:

    // Whether an alert in sight tells `text`, in its title or its message.
    static bool alertTells(const std::string& text)
    {
        for (const auto& shown : UIAlertView::visibleAlerts())
            if (shown->title().find(text) != std::string::npos || shown->message().find(text) != std::string::npos)
                return true;
        return false;
    }
    static std::string alertsShown()
    {
        std::string all;
        for (const auto& shown : UIAlertView::visibleAlerts())
            all += shown->title() + ": " + shown->message() + "\n";
        return all;
    }
    static void dismissAlerts()
    {
        for (const auto& shown : UIAlertView::visibleAlerts())
            shown->removeFromSuperview();
    }
    // A broadcast of the viewer's in the room, whose answer was lost and whose watch told "结果未知".
    uint64_t unknownBroadcast()
    {
        PaidSendLedger::Entry entry;
        entry.account = kViewer;
        entry.what = kBroadcast.what;
        entry.amount = -double(kBroadcast.price);
        entry.echo = kBroadcast.echo;
        entry.room = room.get();
        entry.since = Clock::now();
        const uint64_t id = paid_send_evidence::ledger().add(entry, double(kCoins), Clock::now()).id;
        paid_send_evidence::ledger().lost(id);
        paid_send_evidence::ledger().watched(id, PaidSendLedger::Told::Unknown);
        return id;
    }
    // The user sends `screen`'s send again: it asks first, naming the earlier one, and he keeps
    // it back.
    void aResendAsksFirst(const Screen& screen, const OpenScreen& opened)
    {
        const size_t before = sends(screen);
        sendAgain(screen, opened);
        settle();
        ASSERT_TRUE(alert() && uitest::findByText(*alert(), "仍然发送")) << "it asks first: " << alertsShown();
        EXPECT_NE(alert()->message().find(paidSendName(screen.what, double(screen.price))), std::string::npos)
            << alert()->message();
        EXPECT_EQ(sends(screen), before) << "nothing left before the answer";
        uitest::tap(*uitest::findByText(*alert(), "取消"));
        settle();
    }
};

// News told while the alert of earlier news is still up joins that alert: one alert over the
// screen, however many pieces of evidence came while it was up.
TEST_F(PaidSendProofTest, NewsWhileTheLastNewsIsUpJoinsItsAlert)
{
    dismissAlerts();
    auto aside = [](const char* what) {
        PaidSendLedger::Entry entry;
        entry.account = UserInfo::sharedInstance().userId;
        entry.what = what;
        entry.amount = -500;
        entry.since = Clock::now();
        const uint64_t id = paid_send_evidence::ledger().add(entry, double(kCoins), Clock::now()).id;
        paid_send_evidence::ledger().setAside(id);
        return id;
    };
    const uint64_t broadcast = aside("广播"), flyScreen = aside("飞屏");
    paid_send_evidence::answered(broadcast, true);
    paid_send_evidence::answered(flyScreen, true);
    const auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << alertsShown();
    EXPECT_EQ(alerts[0]->title(), "之前的发送已成功");
    EXPECT_EQ(alerts[0]->message(), "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除\n"
                                    "飞屏（500星币）：此前未能确认的这次发送已成功，星币已扣除");
    dismissAlerts();
}

// The alert says what is known now: its line "may be either" of two broadcasts goes once both are
// settled, however each was: each by news of its own, or the one the user sent again with 仍然发送
// after "结果未知" while it was still out, which tells no news (by a second line, or its answer).
TEST_F(PaidSendProofTest, ALineThatMayBeEitherGoesOnceEachSendItNamesIsSettled)
{
    enum class Second { ToldByNews, ByASecondLine, ByItsAnswer };
    const struct Case {
        const char* name;
        Second second;
    } cases[] = {
        {"each told by news of its own", Second::ToldByNews},
        {"the second settled by a second line while out", Second::ByASecondLine},
        {"the second settled by its answer", Second::ByItsAnswer},
    };
    const std::string mayBe = "可能是以下其中一项";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        PaidSend::roomListens(room.get());
        const uint64_t first = unknownBroadcast();
        std::optional<HeldReplies> request;
        std::optional<uint64_t> second;
        if (c.second == Second::ToldByNews) {
            second = unknownBroadcast();
        } else {
            OpenScreen opened = open(kBroadcast);
            request.emplace(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
            opened.send();
            ASSERT_TRUE(waitFor([] { return alert() && uitest::findByText(*alert(), "仍然发送"); }));
            settle();
            uitest::tap(*uitest::findByText(*alert(), "仍然发送"));
            ASSERT_TRUE(request->waitUntilHeld()) << alertsShown() << messages();
        }
        PaidSend::heardInRoom(kBroadcast.echo);
        settle();
        ASSERT_TRUE(alertTells(mayBe)) << alertsShown();
        if (c.second != Second::ByASecondLine) {
            paid_send_evidence::answered(first, true);
            EXPECT_TRUE(alertTells(mayBe)) << "the second may still be the one: " << alertsShown();
        }
        switch (c.second) {
        case Second::ToldByNews:
            paid_send_evidence::answered(*second, true);
            break;
        case Second::ByASecondLine: // both made a line: the first is told, the second's watch tells
            PaidSend::heardInRoom(kBroadcast.echo);
            break;
        case Second::ByItsAnswer:
            ASSERT_TRUE(request->releaseAndWaitUntilHandled());
            break;
        }
        settle();
        const auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u) << alertsShown();
        EXPECT_EQ(alerts[0]->message().find(mayBe), std::string::npos) << alertsShown();
        EXPECT_TRUE(alertTells(kBroadcast.named() + "此前未能确认的这次发送已成功")) << alertsShown();
        if (request)
            request->release();
        dismissAlerts();
        closeEverything();
    }
}

// A broadcast's outcome is unknown, and the user sends another with 仍然发送; a broadcast line and
// a fall of one price may each be either, and the alert names both. The resend is answered 20 s
// after it left, when the first could no longer be taken nor make its line: nothing settled the
// first, and the alert keeps naming it. The resend's own line 9 s later proves the first made the
// line before: the alert tells it went through.
TEST_F(PaidSendProofTest, AProofThatComesAfterTheResendsLateAnswerIsTold)
{
    arrange();
    PaidSend::roomListens(room.get());
    unknownBroadcast();
    RunLoop::main().advance(seconds(55));

    OpenScreen opened = open(kBroadcast);
    HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
    opened.send();
    ASSERT_TRUE(waitFor([] { return alert() && uitest::findByText(*alert(), "仍然发送"); }));
    settle();
    uitest::tap(*uitest::findByText(*alert(), "仍然发送"));
    ASSERT_TRUE(request.waitUntilHeld()) << alertsShown() << messages();
    const Clock::TimePoint resendLeft = Clock::now();
    PaidSend::heardInRoom(kBroadcast.echo);
    settle();
    const std::string mayBe = "可能是以下其中一项";
    ASSERT_TRUE(alertTells(mayBe)) << alertsShown();
    RunLoop::main().advance(seconds(16)); // the first can no longer make its line
    service.wallets().set(kViewer, kCoins - kBroadcast.price);
    BalanceReadings::readArrived(BalanceReadings::readLeaving(), double(kCoins - kBroadcast.price));
    settle();
    RunLoop::main().advance(resendLeft + seconds(20) - Clock::now());
    ASSERT_TRUE(request.releaseAndWaitUntilHandled());
    settle();
    EXPECT_TRUE(alertTells(mayBe)) << "nothing settled the first: " << alertsShown();

    RunLoop::main().advance(seconds(9));
    PaidSend::heardInRoom(kBroadcast.echo);
    settle();
    const auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << alertsShown();
    EXPECT_EQ(alerts[0]->message(), kBroadcast.named() + "此前未能确认的这次发送已成功，星币已扣除") << alertsShown();
    dismissAlerts();
    closeEverything();
}

// The question before a send names an earlier one whose outcome is unknown; news of another comes
// while it is up. The question gives way to the news, and the send, which did not leave, says so
// beside it; nothing is sent.
TEST_F(PaidSendProofTest, NewsWhileTheQuestionIsUpTakesItsPlace)
{
    arrange();
    auto earlier = [](const char* what, double price) {
        PaidSendLedger::Entry entry;
        entry.account = kViewer;
        entry.what = what;
        entry.amount = -price;
        entry.since = Clock::now();
        return paid_send_evidence::ledger().add(entry, double(kCoins), Clock::now()).id;
    };
    paid_send_evidence::ledger().watched(earlier("点歌《晚风》", 500), PaidSendLedger::Told::Unknown);
    const uint64_t aside = earlier("飞屏", 1000);
    paid_send_evidence::ledger().setAside(aside);
    OpenScreen opened = open(kBroadcast);
    opened.send();
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "上次发送的结果未知");

    paid_send_evidence::answered(aside, true);
    settle();
    const auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << alertsShown();
    EXPECT_EQ(alerts[0]->title(), "之前的发送已成功");
    EXPECT_EQ(alerts[0]->message(), "飞屏（1000星币）：此前未能确认的这次发送已成功，星币已扣除\n"
                                    "广播（500星币）：之前发送的结果有了新消息，未发送，如仍需要请再次发送");
    EXPECT_FALSE(PaidSend::busy());
    RunLoop::main().advance(seconds(0.5)); // it has shown
    keepPicture(kBroadcast, "news-over-question");
    EXPECT_EQ(sends(kBroadcast), 0u);
    uitest::tap(*uitest::findByText(*alerts[0], "确定"));
    EXPECT_TRUE(opened.offersSend()) << "the send is offered again";
    closeEverything();
}

// The broadcast's request is out when its account goes away, and the service has not taken it
// yet when he is back: the first reading then must not tell him "not charged" (the service may
// still take it, and a resend would pay twice); a resend asks first. When the service takes it,
// he hears so: from its answer where the run that sent it still waits for one, from the next
// reading after a kill. Another device's spend meanwhile leaves the outcome unknown, which the
// answer then settles.
TEST_F(PaidSendProofTest, ASendOutWhileItsAccountWasAwayIsToldOnlyWhatTheEvidenceProves)
{
    struct Case {
        const char* name;
        bool killed;       // the program is killed and launched again, else a logout and a login
        long long elsewhere; // another device of the account spends this meanwhile
    };
    const Case cases[] = {
        {"a logout and a login", false, 0},
        {"a logout and a login, another device spending meanwhile", false, 221},
        {"a kill and a relaunch", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        OpenScreen opened = open(kBroadcast);
        HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kBroadcast.method)));
        opened.send();
        ASSERT_TRUE(request.waitUntilHeld());
        if (c.killed) {
            lumora::test::killAndRelaunch();
            roomScreen->dismissViewControllerAnimated(false); // the screen went with the run
            RunLoop::main().advance(seconds(1));
            opened = open(kBroadcast);
        } else {
            UserInfo::sharedInstance().clear(); // logged out
            ASSERT_FALSE(PaidSend::busy()) << "the screen ends with its account";
            RunLoop::main().advance(seconds(10));
            logIn(kViewer);
        }
        service.wallets().set(kViewer, kCoins - c.elsewhere);
        ASSERT_TRUE(balanceRead()); // the login's, answered before the send's answer
        EXPECT_FALSE(alertTells("未扣费")) << alertsShown();
        EXPECT_FALSE(alertTells("已成功")) << alertsShown();
        RunLoop::main().advance(seconds(0.5));
        keepPicture(kBroadcast, std::string("back-before-the-answer") + (c.killed ? "-relaunched" : "") +
                                    (c.elsewhere ? "-spent-elsewhere" : ""));
        dismissAlerts();
        EXPECT_NO_FATAL_FAILURE(aResendAsksFirst(kBroadcast, opened));

        ASSERT_TRUE(request.releaseAndWaitUntilHandled()); // the service takes it, and answers
        EXPECT_TRUE(paid(c.elsewhere + kBroadcast.price)) << "taken (after a kill, its answer goes nowhere)";
        if (c.killed) // the answer went with the killed run: a reading tells the take
            openLeftMenu();
        EXPECT_TRUE(waitFor([] { return alert() != nullptr; })) << "the take is told";
        EXPECT_TRUE(alertTells(kBroadcast.named()) && alertTells("已成功")) << alertsShown();
        EXPECT_FALSE(alertTells("未扣费")) << alertsShown();
        RunLoop::main().advance(seconds(0.5));
        keepPicture(kBroadcast, std::string("taken-while-away") + (c.killed ? "-relaunched" : "") +
                                    (c.elsewhere ? "-spent-elsewhere" : ""));
        dismissAlerts();
        window->setRootViewController(roomScreen);
        closeEverything();
    }
}

// Once the user was told "not charged so far" or "unknown", another device's spend of the send's
// price is no proof that the service took it late: the next reading may say it may have been,
// naming the send, never that it went through; and the next send asks first.
TEST_F(PaidSendProofTest, AFallAfterTheUserWasToldOtherwiseIsNoProofOfATake)
{
    const PaidSendFault unsent = lostAnswers()[1];
    struct Case {
        const Screen& screen;
        long long duringTheWatch; // another device's spend while the send is watched
        const char* told;
    };
    const Case cases[] = {
        {kSong, 0, "目前未扣费"},
        {kBroadcast, 221, "发送结果未知"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        arrange();
        OpenScreen opened = open(c.screen);
        {
            FaultyNetwork network(service, c.screen.method, unsent);
            network.send(opened.send);
            ASSERT_TRUE(waitFor([&] { return told(PaidSend::kConfirming); })) << messages();
            const Clock::TimePoint failedAt = Clock::now();
            service.wallets().set(kViewer, kCoins - c.duringTheWatch);
            watchToTheEnd(failedAt);
            ASSERT_TRUE(waitFor([&] { return told(c.screen.named()) && told(c.told); })) << messages();
        }
        closeEverything(); // the user goes on elsewhere
        RunLoop::main().advance(seconds(20));
        // Another device spends the send's price; the service never took the send.
        service.wallets().set(kViewer, kCoins - c.duringTheWatch - c.screen.price);
        openLeftMenu();
        EXPECT_FALSE(alertTells("已成功")) << alertsShown();
        EXPECT_FALSE(alertTells("已扣除")) << alertsShown();
        RunLoop::main().advance(seconds(0.5));
        keepPicture(c.screen, std::string("spent-elsewhere-after-") + (c.duringTheWatch ? "unknown" : "not-charged"));
        dismissAlerts();
        window->setRootViewController(roomScreen);
        EXPECT_NO_FATAL_FAILURE(aResendAsksFirst(c.screen, open(c.screen)));
        EXPECT_EQ(sends(c.screen), 0u) << "the service saw none of them";
        closeEverything();
    }
}

// A lucky box's send that the user hears was taken from later news, not from its screen (he
// logged out or another account came in meanwhile, or the program was killed), has its box
// opened as the screen opens one it saw taken: the prize goes to the account that sent it. A
// send the service refused opens nothing.
TEST_F(PaidSendProofTest, ALuckyBoxToldTakenByLaterNewsIsOpened)
{
    enum class Away { Logout, AnotherAccount, Kill };
    struct Case {
        const char* name;
        Away away;
        bool refused;
    };
    const Case cases[] = {
        {"a logout and a login", Away::Logout, false},
        {"another account logged in when the answer came", Away::AnotherAccount, false},
        {"a kill and a relaunch", Away::Kill, false},
        {"refused while its account was away", Away::Logout, true},
    };
    const std::string other = "10002";
    const long long prize = GiftDesk::kLuckyBoxPrize;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange();
        service.wallets().set(other, 300);
        OpenScreen opened = open(kLuckyBox);
        HeldReplies request(service, HeldReplies::first(HeldReplies::methodHolding(kLuckyBox.method)));
        opened.send();
        ASSERT_TRUE(request.waitUntilHeld());
        if (c.away == Away::Kill) {
            lumora::test::killAndRelaunch();
            for (const auto& view : std::vector(room->subviews())) // the panel went with the run
                view->removeFromSuperview();
        } else {
            UserInfo::sharedInstance().clear();
            logIn(c.away == Away::AnotherAccount ? other : kViewer);
            ASSERT_TRUE(balanceRead());
        }
        if (c.refused)
            service.setReply("MobileService.GiftService.sendGift", {{"status", 0}, {"errorcode", "赠送失败"}});
        ASSERT_TRUE(request.releaseAndWaitUntilHandled());
        service.clearOverrides();
        if (c.away == Away::AnotherAccount) { // the news waits for its account
            UserInfo::sharedInstance().clear();
            logIn(kViewer);
            ASSERT_TRUE(balanceRead());
        } else if (c.away == Away::Kill) {
            // The answer went with the run, so nothing above waited for the service to take the
            // send: a reading served before the take rightly tells nothing yet. Taken, the wallet
            // is below what it held, whether or not a reading has opened the box already.
            ASSERT_TRUE(walletComesTo([](long long coins) { return coins < kCoins; }))
                << "taken: " << service.wallets().balance(kViewer);
            openLeftMenu(); // a reading tells the take
        }
        ASSERT_TRUE(waitFor([] { return alert() != nullptr; })) << "what became of it is told";
        EXPECT_TRUE(alertTells(kLuckyBox.named())) << alertsShown();
        if (c.refused) {
            settle();
            EXPECT_TRUE(calls("MobileService.GiftService.openLuckyBox").empty());
            EXPECT_EQ(service.wallets().balance(kViewer), kCoins);
        } else {
            EXPECT_TRUE(alertTells("已成功")) << alertsShown();
            ASSERT_TRUE(waitFor([&] { return calls("MobileService.GiftService.openLuckyBox").size() == 1; }));
            EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox")[0]["roomId"], kRoom);
            ASSERT_TRUE(waitFor([&] { return service.wallets().balance(kViewer) == kCoins - kLuckyBox.price + prize; }));
            EXPECT_TRUE(waitFor([&] { return UserInfo::sharedInstance().coin == double(kCoins - kLuckyBox.price + prize); }))
                << "the balance shown is read again after the prize: " << UserInfo::sharedInstance().coin;
        }
        EXPECT_EQ(service.wallets().balance(other), 300);
        settle();
        EXPECT_LE(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "opened once";
        dismissAlerts();
        window->setRootViewController(roomScreen);
        closeEverything();
    }
}

} // namespace
