// The live room's seat overlay against the stand-in: the seats drawn from the seat list, bids
// paid from the wallet and heard by the room's chat, the refusals, the flip of a pushed change,
// the start-of-show subscription and the overlay's own comings and goings.
#include "tests/room/RushSeatFixture.h"
#include "tests/testkit/PaidSendFaults.h"
#include "tests/tools/standin/ChatTestClient.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "room/RushSeatTickets.h"
#include "service/SocketRequestMethod.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/LiveNotLoginView.h"
#include "tools/standin/RushSeatDesk.h"

namespace {

using namespace lumora;
using nlohmann::json;

// What the room hears from its overlay.
struct LiveRoomHost : LiveRushSeatViewDelegate, GiftRechargeDelegate {
    // Calls are kept in order, so a test can tell both which ones came and which came first. The
    // screen to be presented is kept apart, as an object rather than a name.
    std::vector<std::string> calls;
    std::shared_ptr<UIViewController> presented;
    void exitRoom() override { calls.push_back("exitRoom"); }
    void resetLive() override { calls.push_back("resetLive"); }
    void loginBackAction() override { calls.push_back("loginBackAction"); }
    // A null audience member stands for the star, and the record keeps the two apart.
    void lookAudienceInfo(const AudienceInfo* audience) override { calls.push_back(audience ? "audience" : "star"); }
    void presentModalViewController(std::shared_ptr<UIViewController> screen, bool) override { presented = screen; }
    void giftViewRecharge(bool hideStatusBar) override { calls.push_back(hideStatusBar ? "recharge" : "recharge NO"); }
};

// Adds the overlay and a chat listener to the seat fixture. The host is shared between the
// overlays of one test, so its list of calls runs on when an overlay is opened again.
class LiveRushSeatViewTest : public RushSeatTest {
protected:
    // Opens the overlay as the room does and waits for the star's summary and the seats.
    std::shared_ptr<LiveRushSeatView> open(bool isLiving = true)
    {
        auto overlay = LiveRushSeatView::initWithFrame(room->bounds());
        overlay->setTag(RushSeatOverlay::kViewTag);
        overlay->updateData(star(), isLiving, host);
        overlay->setM_recharge_delegate(host);
        room->addSubview(overlay);
        // Recorded requests pile up over a test, so opening waits for one seat list more than were
        // counted last time. Waiting for just one would let a second overlay pass on the first
        // one's request.
        EXPECT_TRUE(waitFor([&] { return calls("MobileService.RoomService.getSeatInfo").size() == seatLists + 1; }));
        seatLists = calls("MobileService.RoomService.getSeatInfo").size();
        settle();
        // Moving the clock by nothing still runs what is already due, which brings the seats on
        // screen before the test looks.
        RunLoop::main().advance(seconds(0)); // the queued redraw
        return overlay;
    }
    // A chat connection of the room, entered.
    std::unique_ptr<standin_test::ChatTestClient> watchRoom()
    {
        auto watcher = std::make_unique<standin_test::ChatTestClient>(service.chatPort());
        EXPECT_TRUE(watcher->connected());
        watcher->send(SocketRequestMethod::packageEnterRoom(kRoom, "20001", "900001", "听众", 3, "ext", "enter-60001"));
        // The listener must be known to the chat as entered before the test bids. A bid sent
        // earlier could be announced while nobody is listening, and the wait for it would fail.
        EXPECT_TRUE(service.chat().waitForLines(
            [](const auto& sessions) { return !sessions.empty() && sessions.back().entered; }, std::chrono::seconds(5)));
        return watcher;
    }

    std::shared_ptr<LiveRoomHost> host = std::make_shared<LiveRoomHost>();
    // Seat lists seen by the last opening, the base for the next wait.
    size_t seatLists = 0;
};

TEST_F(LiveRushSeatViewTest, TheSummaryTitlesTheOverlayAndTheSeatListFillsTheSlotsInOrder)
{
    service.setReply("MobileService.UserService.getUserTotalInfo",
                     {{"status", 1}, {"data", {{"nickName", "小鹿"}, {"roomId", "60001"}, {"isPushSub", 1}, {"starIcon", ""}}}});
    // Builds a seat entry where the seat's id, holder and price vary; the user id is the same
    // throughout, so an empty name is what marks a seat as free.
    auto entry = [](const char* seatId, const char* name, const char* cost) {
        return json{{"roomId", kRoom}, {"seatId", seatId}, {"userId", "1"}, {"time", "0"},
                    {"userLogo", ""},  {"nickName", name},  {"cost", cost}};
    };
    // Ids run against the order on purpose and there are six entries for four seats. The first
    // entry, seatId 4, must land in slot 0, and the last two must be dropped.
    service.setReply("MobileService.RoomService.getSeatInfo",
                     {{"status", 1},
                      {"data", {entry("4", "甲", "950"), entry("3", "", ""), entry("2", "丙", "100"), entry("1", "丁", "100"),
                                entry("5", "戊", "100"), entry("6", "己", "100")}}});
    auto overlay = open();
    EXPECT_EQ(overlay->nickNameLabel().text(), "小鹿 (60001)");
    EXPECT_TRUE(overlay->notiBtn().isSelected());
    EXPECT_EQ(calls("MobileService.UserService.getUserTotalInfo").at(0), json({{"userId", "20001"}, {"photoCount", "0"}}));
    EXPECT_EQ(holderName(*overlay, 0), "甲") << "placed by position, not by seatId";
    EXPECT_TRUE(seatEmpty(*overlay, 1)) << "an entry naming nobody leaves its slot";
    EXPECT_EQ(holderName(*overlay, 2), "丙");
    EXPECT_EQ(holderName(*overlay, 3), "丁");
    EXPECT_FALSE(overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderNameTag + 4)) << "four seats only";
    ASSERT_TRUE(overlay->arrSeat()[0]);
    EXPECT_EQ(overlay->arrSeat()[0]->cost, 950);

    // A held seat of 950 coins asks for 9 tickets; 8 are too few and stay in the field.
    bid(*overlay, 0, "8");
    EXPECT_EQ(ticketField(*overlay).text(), "8");
    EXPECT_TRUE(shows(*overlay, rush_seat_tickets::kTooFewText));
    EXPECT_TRUE(calls("MobileService.RoomService.robSeat").empty());
    overlay->actionCancelTickets(nullptr);
    // The dialog leaves with a short animation, so it is still there until the clock has moved on.
    RunLoop::main().advance(seconds(0.3));
    EXPECT_FALSE(overlay->m_containerView());
    RunLoop::main().advance(seconds(2)); // the message is gone
    uitest::tap(*overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kSeatButtonTag));
    // Opened by its button, the dialog starts with the lowest accepted number already filled in.
    EXPECT_EQ(ticketField(*overlay).text(), "9");
    // Seat numbers count from 1 by position, so slot 0 is seat 1 even though its entry carried
    // seatId 4.
    EXPECT_EQ(overlay->currentSeatId(), 1);
    ViewRenderer::renderToPNG(*room, (AppFolders::home() / "rush-seats-tickets.png").string(), 1);
}

TEST_F(LiveRushSeatViewTest, ASeatIsWonPaidHeardByTheRoomAndLostToAnEqualBid)
{
    // The listener joins before the bid, as the announcement is sent once to those who are in the
    // room.
    auto watcher = watchRoom();
    auto overlay = open();
    EXPECT_EQ(holderName(*overlay, 0), "夜航船") << "the stand-in's seat list";
    ASSERT_TRUE(seatEmpty(*overlay, 1));

    // Slot 1 is sent as seat 2, and 3 tickets are sent as a cost of 300, which is also what leaves
    // the wallet.
    bid(*overlay, 1, "3");
    ASSERT_TRUE(waitFor([&] { return watcher->heard(1); }));
    EXPECT_EQ(calls("MobileService.RoomService.robSeat").at(0), json({{"roomId", kRoom}, {"seatId", "2"}, {"cost", "300"}}));
    EXPECT_EQ(service.wallets().balance(kViewer), 700);
    // The spending is also reported as an event whose value is the price in coins.
    ASSERT_TRUE(waitFor([&] { return RADOzozu::settings().events == 1; }));
    EXPECT_EQ(RADOzozu::settings().lastEventName, RushSeatOverlay::kGrabSeatEvent);
    EXPECT_FLOAT_EQ(RADOzozu::settings().lastEventValue, 300);
    RunLoop::main().advance(seconds(0.3));
    EXPECT_FALSE(overlay->m_containerView()) << "the dialog closed";
    EXPECT_TRUE(seatEmpty(*overlay, 1)) << "the seat changes when the room hears it";

    const auto heard = watcher->delegate.received.back();
    ASSERT_EQ(heard.handler, "rushSeat");
    // The test passes the announcement on by hand, because no room controller connects the chat to
    // the overlay here. This also keeps paying and the change of seat apart, so both can be
    // checked.
    overlay->updateSeatWithDictionary(heard.message);
    auto photo = overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderPhotoTag + 1);
    ASSERT_TRUE(photo);
    // The flip takes 1.5 seconds. Halfway through, the photo is partly faded and the name is
    // blank; the new holder must not show until the second half is done.
    RunLoop::main().advance(seconds(0.75));
    EXPECT_LT(photo->alpha(), 1) << "the photo is folding";
    EXPECT_EQ(holderName(*overlay, 1), "");
    RunLoop::main().advance(seconds(0.75));
    EXPECT_EQ(photo->alpha(), 1);
    EXPECT_TRUE(photo->transform().isIdentity());
    EXPECT_EQ(holderName(*overlay, 1), "晚风听歌");
    // The seat's record is replaced along with its picture, since the price in it decides how many
    // tickets the next bid needs.
    EXPECT_EQ(overlay->arrSeat()[1]->cost, 300);

    // A second viewer bids on the same overlay. With 500 coins and 3 tickets, 200 are left.
    logIn("10002");
    service.wallets().set("10002", 500);
    bid(*overlay, 1, "3");
    ASSERT_TRUE(waitFor([&] { return watcher->heard(2); }));
    EXPECT_EQ(service.wallets().balance("10002"), 200) << "as many tickets as the holder paid take the seat";
    overlay->updateSeatWithDictionary(watcher->delegate.received.back().message);
    RunLoop::main().advance(seconds(1.5));
    EXPECT_EQ(holderName(*overlay, 1), "企鹅小满");
    EXPECT_EQ(service.wallets().balance(kViewer), 700) << "a lost seat is not refunded";
}

TEST_F(LiveRushSeatViewTest, RefusedBidsKeepTheDialogOpenAndTakeNothing)
{
    auto overlay = open();
    // The sent flag tells where a bid is stopped: true where the service has to refuse it, false
    // where the overlay turns it down before asking.
    struct Case {
        const char* what;
        long long wallet;
        const char* tickets;
        bool sent;
        const char* shown; // a message, or nullptr for the low-balance alert
    };
    // The first row is a single coin short: 3 tickets cost 300 and the wallet holds 299. The last
    // three fail on the text itself, with the wallet full enough that coins cannot be the reason.
    const Case cases[] = {
        {"short of coins", 299, "3", true, nullptr},
        {"outbid since the list came", 1000, "2", true, RushSeatDesk::kOutbid},
        {"a negative number", 1000, "-5", false, rush_seat_tickets::kInvalidText},
        {"letters", 1000, "abc", false, rush_seat_tickets::kInvalidText},
        {"eight digits", 1000, "12345678", false, rush_seat_tickets::kTooLongText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests are counted per row, so those of earlier rows are removed first.
        service.clearRequests();
        service.wallets().set(kViewer, c.wallet);
        // This compares addresses, not text, and works because the row was filled from the very
        // same constant.
        if (c.shown == RushSeatDesk::kOutbid) { // someone else pays more for the seat the list showed empty
            logIn("10002");
            service.wallets().set("10002", 500);
            // The other viewer pays 4 tickets, leaving 100 of 500 coins. The announcement is not
            // handed to the overlay, which goes on showing the seat as free and lets the lower bid
            // of 2 tickets through to the service.
            bid(*overlay, 2, "4");
            ASSERT_TRUE(waitFor([&] { return service.wallets().balance("10002") == 100; }));
            settle();
            // The other viewer's dialog has to finish closing, and that bid has to be forgotten,
            // before the row's own bid is made and counted.
            RunLoop::main().advance(seconds(0.3));
            logIn(kViewer);
            service.clearRequests();
        }
        bid(*overlay, 2, c.tickets);
        if (c.sent) {
            ASSERT_TRUE(waitFor([&] { return !calls("MobileService.RoomService.robSeat").empty(); }));
        }
        settle();
        EXPECT_EQ(calls("MobileService.RoomService.robSeat").size(), c.sent ? 1u : 0u);
        EXPECT_TRUE(overlay->m_containerView()) << "the dialog stays";
        // A refusal must not cost anything, whether it came from the service or from the overlay.
        EXPECT_EQ(service.wallets().balance(kViewer), c.wallet);
        if (c.shown) {
            EXPECT_TRUE(shows(*overlay, c.shown));
            EXPECT_FALSE(alert());
        } else {
            // Being short of coins brings an alert with a way to recharge instead of a passing
            // message, and its button reaches the host exactly once.
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert()->tag(), RushSeatOverlay::kLowBalanceAlertTag);
            EXPECT_EQ(alert()->title(), RushSeatOverlay::kLowBalanceTitle);
            uitest::tap(*uitest::findByText(*alert(), "马上充值"));
            EXPECT_EQ(host->calls, std::vector<std::string>{"recharge"});
        }
        overlay->actionCancelTickets(nullptr);
        // Three seconds let the dialog close and the message fade, so the next row cannot find the
        // text of this one.
        RunLoop::main().advance(seconds(3));
    }
    EXPECT_EQ(RADOzozu::settings().events, 1) << "only the other viewer's bid counted";
}

// The service may have taken a bid whose answer was lost or spoiled: the dialog tells so in
// Chinese and the user's record is read again.
TEST_F(LiveRushSeatViewTest, ABidWhoseAnswerIsLostOrSpoiledIsToldWithTheBalanceReadAgain)
{
    auto overlay = open();
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        // Stands between the overlay and the service for the bid alone, so reading the balance
        // still works while the answer to the bid is lost or spoiled.
        FaultyNetwork network(service, "RoomService.robSeat", f);
        service.wallets().set(kViewer, 1000);
        // The bid leaves on 1000, read just before it; every reading after says 123.
        asTheNextReadingComesIn([&] {
            service.setReply("MobileService.UserService.getUserInfo",
                             {{"status", 1}, {"data", {{"userId", kViewer}, {"coin", 123}}}});
        });
        network.send([&] { bid(*overlay, 2, "1"); });
        // The message names the purchase: slot 2 is seat 3, and one ticket is 100 coins.
        const std::string named = "3号座位（100星币）：";
        // The viewer is first told that the outcome is being checked, and gets the final word once
        // the balance has been read.
        ASSERT_TRUE(waitFor([&] { return shows(*overlay, named + failureWithoutAdvice(f.description) + "，正在确认是否已发送"); }));
        ASSERT_TRUE(watchToTheEnd(Clock::now()));
        // Neither the price off nor the same: the outcome is not known, the balance is told.
        EXPECT_TRUE(waitFor([&] {
            // A balance of 900 would mean the bid was paid and 1000 that it was not. The 123 read
            // here fits neither, so the overlay may claim neither and says the result is unknown.
            return shows(*overlay, named + failureWithoutAdvice(f.description) + "，发送结果未知，当前星币余额：123.00");
        }));
        EXPECT_EQ(UserInfo::sharedInstance().coin, 123);
        EXPECT_TRUE(overlay->m_containerView()) << "the dialog stays";
        overlay->actionCancelTickets(nullptr);
        RunLoop::main().advance(seconds(3));
        // The fixed balance of 123 must go before the next row, whose bid has to start from the
        // wallet's 1000 again.
        service.clearOverrides();
        PaidSend::reset(); // each row alone, with no warning owed for the last
    }
}

TEST_F(LiveRushSeatViewTest, SeatTapsNeedALiveRoomAndThenALogin)
{
    // With nobody logged in and the show not live, both conditions fail, so the message shown
    // tells which is checked first.
    UserInfo::sharedInstance().clear();
    auto notLive = open(false);
    bid(*notLive, 0, "1");
    EXPECT_TRUE(shows(*notLive, RushSeatOverlay::kNotLiveText)) << "even logged out";
    EXPECT_FALSE(uitest::findOfClass<LiveNotLoginView>(*notLive));
    // The first overlay is taken away so that the searches below can find views of the second one
    // alone.
    notLive->removeFromSuperview();

    auto overlay = open();
    bid(*overlay, 0, "1");
    EXPECT_FALSE(overlay->m_containerView());
    auto login = uitest::findOfClass<LiveNotLoginView>(*overlay);
    ASSERT_TRUE(login);
    std::shared_ptr<LoginRefresh> asked;
    // The login view asks for a login through a notification that carries the one to call back
    // afterwards. The observer keeps that object, standing in for the login screen.
    NotificationCenter::defaultCenter().addObserver(
        this, [&](const Notification& n) { asked = std::dynamic_pointer_cast<LoginRefresh>(n.object.shared<UIView>()); },
        LUMORANEEDLOGIN);
    RunLoop::main().advance(seconds(0.3));
    login->actionLogin(nullptr);
    NotificationCenter::defaultCenter().removeObserver(this);
    // The overlay is converted to the same base before comparing, because with several bases the
    // two addresses could differ for one and the same object.
    ASSERT_EQ(asked.get(), static_cast<LoginRefresh*>(overlay.get()));

    // The login screen's two callbacks are made by hand: the first is passed to the host as it is,
    // the second makes the overlay reload and has the host reset the live show.
    asked->loginBackAction();
    asked->loginReloadData();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"loginBackAction", "resetLive"}));
    // One summary for each of the two overlays opened and one for the reload make three.
    EXPECT_TRUE(waitFor([&] { return calls("MobileService.UserService.getUserTotalInfo").size() == 3; }))
        << "the summary and the seats are asked again";
}

TEST_F(LiveRushSeatViewTest, PushedChangesOutsideTheSeatsAreIgnoredAndANamelessOneFlipsToThePlaceholder)
{
    auto overlay = open();
    // A copy of the four records, so that the comparison below shows whether a seat was replaced,
    // not just changed in looks.
    const auto before = overlay->arrSeat();
    // No content, content that is not an object, and the seat numbers 0 and 5, just outside the
    // range of 1 to 4. A number used without this check would point outside the four slots.
    for (const char* line : {R"({"cmd":606})", R"({"cmd":606,"content":"x"})",
                             R"({"cmd":606,"content":{"seatid":0,"nickname":"甲","userlogo":"u"}})",
                             R"({"cmd":606,"content":{"seatid":5,"nickname":"甲","userlogo":"u"}})"}) {
        overlay->updateSeatWithDictionary(json::parse(line));
        EXPECT_EQ(overlay->arrSeat(), before) << line;
    }
    EXPECT_TRUE(seatEmpty(*overlay, 3));

    // The seat number is good but name and photo are missing. The seat still flips, to a blank
    // name and the placeholder picture.
    overlay->updateSeatWithDictionary(json::parse(R"({"cmd":606,"content":{"seatid":1,"robuserid":"9","cost":100}})"));
    RunLoop::main().advance(seconds(1.5));
    EXPECT_EQ(overlay->arrSeat()[0], before[0]) << "the holder's record stays";
    EXPECT_EQ(holderName(*overlay, 0), "");
    auto photo = std::dynamic_pointer_cast<UIImageView>(overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderPhotoTag));
    ASSERT_TRUE(photo && photo->image());
    // The same image object is expected, so an equal-looking picture from elsewhere would not
    // pass.
    EXPECT_EQ(photo->image(), BundleImage::starSilhouette());
}

TEST_F(LiveRushSeatViewTest, SubscribingAnswersEachReply)
{
    // Stands in for the app's shell and notes which screens are asked for and which are dropped
    // again, without building the real ones.
    struct FakeShell : AppShell {
        std::vector<std::string> asked;
        std::shared_ptr<UIViewController> showViewController(const std::string& key) override
        {
            asked.push_back(key);
            return std::make_shared<UIViewController>();
        }
        std::shared_ptr<UIViewController> valueForKey(const std::string&) const override { return nullptr; }
        void setValue(std::shared_ptr<UIViewController>, const std::string& key) override { asked.push_back("drop " + key); }
        DrawerController* rootDrawer() const override { return nullptr; }
    };
    auto shell = std::make_shared<FakeShell>();
    AppShell::install(shell);
    auto overlay = open();
    struct Case {
        json addSub;
        const char* shown;
        bool subscribed;
    };
    // With status 1 the number in data decides: 0 failed, 2 the list is full, 1 subscribed. With
    // status 0 the service's own text is shown. The success comes last because it turns the button
    // on, and the next tap then unsubscribes.
    const Case cases[] = {
        {{{"status", 1}, {"data", 0}}, "订阅失败", false},
        {{{"status", 1}, {"data", 2}}, "订阅数已满", false},
        {{{"status", 0}, {"errorcode", "订阅过于频繁"}}, "订阅过于频繁", false},
        {{{"status", 1}, {"data", 1}}, "订阅成功", true},
    };
    for (const auto& c : cases) {
        service.setReply("Subscribe.PushSubscribeService.addSub", c.addSub);
        overlay->actionNotiBtn(nullptr);
        ASSERT_TRUE(waitFor([&] { return shows(*overlay, c.shown); })) << c.shown;
        EXPECT_EQ(overlay->notiBtn().isSelected(), c.subscribed) << c.shown;
        // Waits until the message has gone, so that the next reply's text is the one found.
        RunLoop::main().advance(seconds(3));
    }
    EXPECT_EQ(calls("Subscribe.PushSubscribeService.addSub").at(0), json({{"typeId", "0"}, {"dataId", "20001"}}));

    service.setReply("Subscribe.PushSubscribeService.delSub", {{"status", 1}});
    overlay->actionNotiBtn(nullptr);
    ASSERT_TRUE(waitFor([&] { return shows(*overlay, "取消订阅成功"); }));
    EXPECT_FALSE(overlay->notiBtn().isSelected());
    RunLoop::main().advance(seconds(3));

    // This refusal is about the limit on subscriptions and brings an alert offering to delete
    // some, unlike the refusal above that was just a message.
    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 0}, {"errorcode", "最多只能订阅20个主播"}});
    overlay->actionNotiBtn(nullptr);
    ASSERT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "最多只能订阅20个主播");
    // The alert's buttons need their places before a tap can be aimed at one.
    alert()->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*alert(), "去删除"));
    EXPECT_TRUE(host->presented);
    // The list of subscriptions is taken from the shell, then dropped there and presented by the
    // host, so the shell does not keep it as a screen of its own.
    EXPECT_EQ(shell->asked, (std::vector<std::string>{"subscribeViewController", "drop subscribeViewController"}));
    // The shell is installed for the whole process, so the fake is removed before the next test.
    AppShell::install({});
}

TEST_F(LiveRushSeatViewTest, TheHintShowsOnTheFirstOpeningOnlyTakesOneTapAndATapOnTheVideoCloses)
{
    // The mark that the hint was seen is kept in the stored defaults and may be left from another
    // test, so it is removed to make this a first opening.
    UserDefaults::standardUserDefaults().removeObjectForKey(LiveRushSeatView::kHintShownKey);
    auto first = open();
    const size_t withHint = first->subviews().size();
    // The hint lies over the whole overlay: a tap on the exit button only takes it away.
    const CGPoint exit = CGPointMake(20, 22);
    // The same point is tapped twice. The first tap removes one subview, the hint, and reaches no
    // button; the second gets through to the exit.
    uitest::tapAt(*first, exit);
    EXPECT_EQ(first->subviews().size(), withHint - 1);
    EXPECT_TRUE(host->calls.empty());
    uitest::tapAt(*first, exit);
    EXPECT_EQ(host->calls, std::vector<std::string>{"exitRoom"});
    EXPECT_EQ(first->superview(), nullptr);
    auto second = open();
    EXPECT_EQ(second->subviews().size(), withHint - 1) << "the hint is shown once per installation";
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(LiveRushSeatView::kHintShownKey));

    // Kept with the test binary's files (LUMORA_KEEP_TEST_FILES), to be looked at.
    ViewRenderer::renderToPNG(*room, (AppFolders::home() / "rush-seats-live.png").string(), 1);

    // A tap at height 400 falls on the seats. Half a second is longer than the closing takes, so
    // the overlay still being there means that it was not closing.
    uitest::tapAt(*second, CGPointMake(160, 400)); // the seats
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(second->superview(), room.get());
    uitest::tapAt(*second, CGPointMake(160, 100)); // the video
    // Closing takes between 0.3 and 0.4 seconds, and the overlay may leave the room's view only
    // when its bars have slid out.
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(second->superview(), room.get()) << "the bars are still sliding out";
    RunLoop::main().advance(seconds(0.1));
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(LiveRushSeatViewTest, ExitAndNameHandTheViewerBackToTheRoom)
{
    auto overlay = open();
    // Tapping the name closes the overlay at once and asks the room for the star's details, which
    // the host records as a null audience member.
    overlay->actionName(nullptr);
    EXPECT_EQ(overlay->superview(), nullptr);
    overlay = open();
    overlay->actionExit(nullptr);
    EXPECT_EQ(overlay->superview(), nullptr);
    // The overlay is already off the screen, but a second tap may still arrive and must not tell
    // the room to leave again.
    overlay->actionExit(nullptr);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"star", "exitRoom"})) << "the room is left once";
}

} // namespace
