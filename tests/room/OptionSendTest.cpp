// Paying for a broadcast or a fly screen against the stand-in service: the wallet pays (or
// refuses), a second connection of the room hears the message, and the screen's short
// messages and the recharge alert say what went wrong.
#include "room/OptionVCFactory.h"

#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"
#include "recharge/LMPayByAllViewController.h"
#include "service/ServerInfo.h"
#include "service/SocketRequestMethod.h"
#include "service/UserInfo.h"
#include "stats/RADOzozu.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/PaidSendFaults.h"
#include "tests/tools/standin/ChatTestClient.h"
#include "tools/standin/PaidMessageDesk.h"

namespace {

using namespace lumora;
using namespace std::chrono_literals;

// Sends paid room messages through the real screens and checks both ends: the wallet and the
// second viewer on the service's side, the texts, alerts and stored balance on the user's side.
// The fixture signs a viewer in and gives the screens a room controller to be presented from. A
// test sets the wallet and any fault before it sends, then waits for the outcome, because answers
// come back through the main loop. User, alerts, reachability and event records are shared by the
// whole process, so what one case changes has to be put back before the next.
constexpr const char* kViewer = "10001";
constexpr const char* kRoom = "60001";
constexpr const char* kStar = "20001";

class OptionSendTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so its set-up encloses everything this
        // fixture does.
        ServiceLoopbackTest::SetUp();
        RADOzozu::reset();
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = kViewer;
        ServerInfo::sharedInstance().connectedUserId = kViewer;
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        // The room has to be in a window before a screen is presented from it, since the tests
        // tap, type and check the first responder.
        window->setRootViewController(room);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Alerts are listed process-wide: one left up would be taken for the next test's own,
        // which reads the first in the list.
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        if (auto* responder = UIResponder::firstResponder())
            responder->resignFirstResponder();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // Presented by the room, which then names the star and the room.
    std::shared_ptr<OptionSendViewController> present(int32_t type)
    {
        // Every type other than the broadcast builds the fly screen.
        auto screen = type == OptionSendViewController::BroadcastType ? OptionVCFactory::buildBroadCastVC()
                                                                     : OptionVCFactory::buildFlyScreenVC();
        room->presentViewController(screen, false);
        screen->setStartId(kStar);
        screen->setRoomId(kRoom);
        return screen;
    }
    // A second viewer in the room.
    std::unique_ptr<standin_test::ChatTestClient> watch()
    {
        // Counted before connecting, because the wait below needs a list longer than this. With
        // one earlier viewer still listed the count is 1, and the wait ends only at two sessions,
        // the last of them entered.
        const size_t earlier = service.chat().sessions().size();
        auto watcher = std::make_unique<standin_test::ChatTestClient>(service.chatPort());
        watcher->send(SocketRequestMethod::packageEnterRoom(kRoom, kStar, "900001", "听众", 3, "ext", "enter-60001"));
        // This connection's own entry: an earlier viewer's may still be the last one listed.
        EXPECT_TRUE(service.chat().waitForLines(
            [earlier](const auto& sessions) { return sessions.size() > earlier && sessions.back().entered; }, 5s));
        return watcher;
    }
    // Returns without waiting for an answer; callers wait for the effect they expect.
    void send(OptionSendViewController& screen, const std::string& text)
    {
        uitest::type(*screen._textView, text);
        uitest::tap(*screen._sendBtn);
    }
    // Looks at the screen once, at this moment. Messages come late and go away again, so callers
    // poll it through waitFor.
    bool shows(OptionSendViewController& screen, const std::string& text)
    {
        return uitest::findByText(*screen.view(), text) != nullptr;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> room = std::make_shared<UIViewController>();
};

TEST_F(OptionSendTest, APaidMessageTakesItsPriceAndReachesTheRoom)
{
    // One row for each kind of message: what it costs, the handler name the other viewer receives
    // it under, and the event recorded for it.
    struct Case {
        int32_t type;
        long long price;
        const char* heardAs;
        const char* event;
    };
    const Case cases[] = {
        {OptionSendViewController::BroadcastType, PaidMessageDesk::kBroadcastPrice, "broadcast", "liveroom_broadcast"},
        {OptionSendViewController::FlyScreenType, PaidMessageDesk::kFlyScreenPrice, "flyScreen", "liveroom_flyscreen"},
    };
    for (const auto& c : cases) {
        // Set again for each row, so the price of the first message does not lower the balance the
        // second is checked against.
        service.wallets().set(kViewer, 1200);
        // The viewer must be in the room before the message is sent, or there would be nobody to
        // hear it.
        auto watcher = watch();
        auto screen = present(c.type);
        EXPECT_EQ(screen->m_titleLabel->text(), c.type == OptionSendViewController::BroadcastType ? "广播" : "飞屏");
        // The keyboard's send key sends as the button does.
        EXPECT_EQ(screen->_textView->returnKeyType(), UIReturnKeySend);
        if (c.type == OptionSendViewController::FlyScreenType) {
            // Text and newline are typed apart, so the newline alone stands for the send key; the
            // text heard below holds no trace of it.
            uitest::type(*screen->_textView, "主播加油[微笑]");
            uitest::type(*screen->_textView, "\n");
        } else {
            send(*screen, "主播加油[微笑]");
        }
        // Stops the test on failure, since the next line reads the first received message and
        // would otherwise index an empty list.
        ASSERT_TRUE(waitFor([&] { return watcher->heard(1); })) << c.event;
        const auto& heard = watcher->delegate.received[0];
        EXPECT_EQ(heard.handler, c.heardAs);
        const auto& content = heard.message["content"];
        // A broadcast carries its text one level deeper, under data, than a fly screen does.
        EXPECT_EQ(c.type == OptionSendViewController::BroadcastType ? content["data"]["content"] : content["content"],
                  "主播加油[微笑]");
        EXPECT_EQ(service.wallets().balance(kViewer), 1200 - c.price);
        EXPECT_TRUE(waitFor([&] { return UserInfo::sharedInstance().coin == double(1200 - c.price); }))
            << "the balance every screen reads is the service's after the spend";
        ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().lastEventName == c.event; }));
        EXPECT_EQ(RADOzozu::settings().lastEventValue, float(c.price));
        // Time is moved by hand, and the closing screen needs it to pass before the room lets go
        // of it.
        RunLoop::main().advance(seconds(1));
        EXPECT_EQ(room->presentedViewController(), nullptr) << "the screen closes";
    }
}

// The hub opened from the alert shows the balance the service holds, not the one known before.
TEST_F(OptionSendTest, AShortBalanceOffersTheRechargeHubAndKeepsTheText)
{
    // The service holds 999, too little for a fly screen, while the app still believes in 1999.
    // The alert therefore has to follow the service's figure, and the hub must show 999.00 and not
    // 1999.00.
    service.wallets().set(kViewer, 999);
    UserInfo::sharedInstance().coin = 1999; // spent elsewhere since the last refresh
    auto watcher = watch();
    auto screen = present(OptionSendViewController::FlyScreenType);
    send(*screen, "飞一个");
    ASSERT_TRUE(waitFor([] { return !UIAlertView::visibleAlerts().empty(); }));
    auto alert = UIAlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->title(), "您的星币不足，请先充值");
    EXPECT_EQ(service.wallets().balance(kViewer), 999);
    EXPECT_EQ(screen->_textView->text(), "飞一个");
    // Waits 300 ms for a message that must not come; the viewer joined before the send, so it
    // would have heard one.
    EXPECT_FALSE(watcher->receive(1, 300ms)) << "the room heard nothing";

    RunLoop::main().advance(seconds(1)); // the alert is laid out
    uitest::tap(*uitest::findByText(*alert, "马上充值"));
    RunLoop::main().advance(seconds(1));
    // The cast gives null for any other controller or none, so the assertion also proves that the
    // alert opened the hub.
    auto hub = std::dynamic_pointer_cast<LMPayByAllViewController>(screen->presentedViewController());
    ASSERT_TRUE(hub);
    EXPECT_TRUE(waitFor([&] { return uitest::findByText(*hub->view(), "999.00") != nullptr; }));
    EXPECT_FALSE(uitest::findByText(*hub->view(), "1999.00"));
}

TEST_F(OptionSendTest, WhatStopsASendIsShownAndTheScreenStays)
{
    // Each row prepares its obstacle, types its text and names the message that must appear; the
    // checks after it are the same for all.
    struct Case {
        const char* name;
        std::function<void(StandinService&)> arrange;
        const char* text;
        const char* shown;
    };
    // The last two rows differ only in the error text: with one, the screen shows the service's
    // own words, and without one it falls back to its timeout message.
    const Case cases[] = {
        {"empty", [](StandinService&) {}, "", "内容不能为空哦！"},
        {"no network", [](StandinService&) { Reachability::setOverride(NetworkStatus::NotReachable); }, "你好",
         "网络不可用，请检查！"},
        {"the service's refusal",
         [](StandinService& s) {
             s.setReply("MobileService.RoomService.addRoomBroadcast", {{"status", 0}, {"errorcode", "您已被禁言"}});
         },
         "你好", "您已被禁言"},
        {"no text from the service",
         [](StandinService& s) { s.setReply("MobileService.RoomService.addRoomBroadcast", {{"status", 0}}); }, "你好",
         "网络连接超时！"},
    };
    for (const auto& c : cases) {
        service.wallets().set(kViewer, 1000);
        // Arranged before the screen opens, so the obstacle is already there for anything the
        // screen asks.
        c.arrange(service);
        auto screen = present(OptionSendViewController::BroadcastType);
        send(*screen, c.text);
        EXPECT_TRUE(waitFor([&] { return shows(*screen, c.shown); })) << c.name;
        EXPECT_EQ(room->presentedViewController(), screen) << c.name;
        // The wallet started at 1000, so the same figure here shows that a stopped send costs
        // nothing.
        EXPECT_EQ(service.wallets().balance(kViewer), 1000) << c.name;
        RunLoop::main().advance(seconds(3)); // the message goes
        room->dismissViewControllerAnimated(false);
        RunLoop::main().advance(seconds(1));
        // Replies and reachability go back to normal, or the next row would fail for this row's
        // reason.
        service.clearOverrides();
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    }
}

// The service may have taken the price of a message whose answer was lost or spoiled: the
// user's record is read again and, as the balance moved by another amount than the price, the
// screen tells that the outcome is unknown and what the balance is, and stays.
TEST_F(OptionSendTest, ALostOrSpoiledAnswerIsToldWithTheBalanceReadAgain)
{
    for (int32_t type : {OptionSendViewController::BroadcastType, OptionSendViewController::FlyScreenType}) {
        // Every fault is tried with both kinds of message, each time on a new screen.
        for (const PaidSendFault& f : paidSendFaults()) {
            SCOPED_TRACE(std::string(f.name) + (type == OptionSendViewController::BroadcastType ? ", broadcast" : ", fly screen"));
            // The fault is tied to the one request that pays for this kind of message, and is in
            // place before the send.
            FaultyNetwork network(service, type == OptionSendViewController::BroadcastType ? "addRoomBroadcast" : "flyScreen", f);
            auto screen = present(type);
            service.wallets().set(kViewer, 1000);
            // The message leaves on 1000, read just before it; every reading after says 123.
            asTheNextReadingComesIn([&] {
                // From 1000 to 123 is a fall of 877, which is not the price, so the balance cannot
                // tell whether the message was paid for.
                service.setReply("MobileService.UserService.getUserInfo",
                                 {{"status", 1}, {"data", {{"userId", kViewer}, {"coin", 123}}}});
            });
            // Both messages below open with this prefix, which names the kind of message and its
            // price.
            const std::string named = paidSendName(type == OptionSendViewController::BroadcastType ? "广播" : "飞屏",
                                                   screen->price()) + "：";
            network.send([&] { send(*screen, "你好"); });
            // The interim message has to be seen before the watch is run to its end, because the
            // final one takes its place.
            ASSERT_TRUE(waitFor([&] { return shows(*screen, named + failureWithoutAdvice(f.description) + "，正在确认是否已发送"); }));
            EXPECT_FALSE(screen->_sendBtn->isEnabled()) << "no send offered while the balance is watched";
            ASSERT_TRUE(watchToTheEnd(Clock::now()));
            EXPECT_TRUE(waitFor([&] {
                return shows(*screen, named + failureWithoutAdvice(f.description) + "，发送结果未知，当前星币余额：123.00");
            }));
            EXPECT_EQ(UserInfo::sharedInstance().coin, 123);
            EXPECT_EQ(room->presentedViewController(), screen);
            EXPECT_EQ(screen->_textView->text(), "你好");
            EXPECT_TRUE(screen->_sendBtn->isEnabled()) << "the balance is known: the user may decide";
            RunLoop::main().advance(seconds(3));
            room->dismissViewControllerAnimated(false);
            RunLoop::main().advance(seconds(1));
            service.clearOverrides();
            PaidSend::reset(); // each row alone, with no warning owed for the last
        }
    }
}

// A tap in the text box keeps the keyboard there or gives it back; a tap beside it takes it away.
TEST_F(OptionSendTest, ATapInTheTextKeepsOrGivesItTheKeyboard)
{
    for (int32_t type : {OptionSendViewController::BroadcastType, OptionSendViewController::FlyScreenType}) {
        SCOPED_TRACE(type);
        auto screen = present(type);
        UITextView& text = *screen->_textView;
        ASSERT_TRUE(text.isFirstResponder()) << "the screen opens with the keyboard";
        uitest::tap(text);
        EXPECT_TRUE(text.isFirstResponder()) << "a tap in the text keeps it";
        uitest::tapAt(*screen->view(), CGPointMake(160, 400)); // below the send button
        EXPECT_FALSE(text.isFirstResponder()) << "a tap beside the text takes it";
        // The first tap gives the keyboard back after the tap beside the text; the second finds it
        // there and must leave it.
        for (int again = 0; again < 2; ++again) {
            uitest::tap(text);
            EXPECT_TRUE(text.isFirstResponder()) << "tap " << again;
        }
        // The room must be free again before the next type's screen is presented from it.
        room->dismissViewControllerAnimated(false);
        RunLoop::main().advance(seconds(1));
    }
}

} // namespace
