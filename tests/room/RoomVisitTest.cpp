// A whole visit to a room of the stand-in service, through the room's own screen and views: the
// stream's picture and sound, a line from the chat server on the public page, the viewer's own
// line typed into the bottom bar and heard at the server, a gift sent at the gift desk playing
// its frames, and the leave line. Then the joins a wrong wire would hide: the contest badge and
// an open seat overlay following what the chat pushes, the audience tab's rows and their actions.
#include "gifts/VodSongViewController.h"
#include "room/AudienceView.h"
#include "room/LiveBottomView.h"
#include "room/LiveRoomScreenViews.h"
#include "room/LiveRushSeatView.h"
#include "room/LiveViewController.h"
#include "room/NamePopupView.h"
#include "room/OptionSendViewController.h"
#include "room/RoomAccountScreens.h"
#include "shell/ui/BadgeButton.h"
#include "shell/ui/LiveNotLoginView.h"
#include "tests/gifts/GiftCacheFolder.h"
#include "tests/player/front/FrontTestKit.h"
#include "tests/room/ChatPageVisit.h"
#include "tests/room/ServeUntil.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"
#include "player/front/LMPlayerView.h"
#include "service/HttpResponseParseMethod.h"
#include "service/LiveInfo.h"
#include "service/ServerInfo.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <cairo.h>

#include <algorithm>

namespace {

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

struct GiftSent : HttpResponseParseResultDelegate {
    // Empty until the service has answered, which keeps "no answer yet" apart from the result 0.
    std::optional<int32_t> status;
    void SendGiftFinish(int32_t result, const std::string&) override { status = result; }
};

// Each test gets a window, a root controller and a logged-in viewer, then calls enterRoom()
// itself. Until that call there is no room, and the helpers that read its views must not be used.
class RoomVisitTest : public ServiceLoopbackTest {
protected:
    static constexpr const char* kViewer = "10001";

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        // The sound goes to a sink that keeps its level, so a test can check that the stream is
        // heard without a sound device.
        setAudioOutputRoute({sink, 1});
        auto& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = kViewer;
        user.nickName = "晚风听歌";
        user.richLevel = 7;
        ServerInfo::sharedInstance().connectedUserId = kViewer;
        // The viewer gets a balance at the service under the same id he logs in with, before any
        // gift is sent.
        service.wallets().set(kViewer, 1000);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The route and both info objects outlive the fixture, so they are put back here to keep
        // one test's sink and viewer out of the next.
        setAudioOutputRoute({});
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // The cast is to a reference, so a room with another kind of views throws here instead of
    // giving a null to the caller.
    LiveRoomScreenViews& views() const { return dynamic_cast<LiveRoomScreenViews&>(*room->roomViews()); }
    LiveBottomView& bar() const { return dynamic_cast<LiveBottomView&>(*views().bottomBar()); }
    // Opens the star's room and waits until the viewer has entered its chat.
    void enterRoom()
    {
        StarInfo star;
        star.userId = "20001";
        star.roomId = kRoomId;
        room = std::make_shared<LiveViewController>(star);
        root->presentViewController(room, true);
        // Presenting the room only starts the entry. The wait ends when the chat server itself
        // lists the viewer as entered, so lines pushed afterwards have someone to reach.
        ASSERT_TRUE(serveUntil([&] {
            auto sessions = service.chat().sessions();
            return !sessions.empty() && sessions[0].entered && sessions[0].userId == kViewer;
        }));
    }
    // False both when no player view carries the tag yet and when its picture is still nearly
    // black. The colour parts are summed: 0, 0, 0 gives 0 and fails, while 30, 30, 30 gives 90 and
    // passes the mark of 60.
    bool pictureDrawn() const
    {
        auto picture = std::dynamic_pointer_cast<LMPlayerView>(views().playback()->playBgView()->viewWithTag(9998));
        if (!picture)
            return false;
        const Rgb p = pixelAt(*picture, 0.5, 0.5);
        return p.r + p.g + p.b > 60;
    }
    std::string publicPageText() const
    {
        return views().tabView()->publicChatView()->webView()->stringByEvaluatingJavaScriptFromString(
            "document.body.innerText");
    }
    // Looks through what the first session sent for a chat command with exactly this text. Parsing
    // is told not to throw, so a line that is not JSON is simply no match, and absent fields fall
    // back to 0 or an empty text.
    bool serverHeard(const std::string& chatmsg)
    {
        auto sessions = service.chat().sessions();
        return !sessions.empty() && std::any_of(sessions[0].lines.begin(), sessions[0].lines.end(), [&](auto& line) {
                   auto sent = nlohmann::json::parse(line, nullptr, false);
                   return sent.is_object() && sent.value("cmd", 0) == 501 && sent.value("chatmsg", "") == chatmsg;
               });
    }
    // Returns a copy of the raw bytes, because the surface's memory goes with the image at the end
    // of the function. The size is stride times height, so any padding at the row ends is
    // included.
    std::vector<uint8_t> giftLayerPixels() const
    {
        auto image = ViewRenderer::render(*views().giftLayerView());
        cairo_surface_t* surface = image->surface();
        // Cairo may still hold pending drawing, so the surface is flushed before its bytes are
        // read directly.
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        return {data, data + size_t(cairo_image_surface_get_stride(surface)) * image->pixelHeight()};
    }

    GiftCacheFolder cache;
    std::shared_ptr<LevelSink> sink = std::make_shared<LevelSink>();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    // Null until enterRoom() has run.
    std::shared_ptr<LiveViewController> room;
};

TEST_F(RoomVisitTest, AViewerWatchesChatsBothWaysSeesAGiftAndLeavesWithTheLeaveLine)
{
    enterRoom();

    ASSERT_TRUE(tickUntil([&] { return pictureDrawn(); }, 20s)) << "no picture of the stream";
    // Checked only after the picture has been seen: by then the loading view must no longer cover
    // it.
    EXPECT_TRUE(views().playerLoadingView()->isHidden());
    ASSERT_TRUE(tickUntil([&] { return sink->peak() > 1000; }, 10s)) << "the stream's tone was not heard";

    // The page must have loaded before the line is pushed, so that the next wait measures the
    // line's way and not the page's start.
    ASSERT_TRUE(serveUntil([&] { return views().tabView()->publicChatView()->isLoadFinished(); }, 20s));
    ASSERT_EQ(service.chat().pushLine(kRoomId, chatLine("夜猫子", "今晚唱什么？")), 1u);
    EXPECT_TRUE(serveUntil([&] { return publicPageText().find("今晚唱什么？") != std::string::npos; }))
        << publicPageText();

    // enterRoom() filled in only the star's ids, so this name was not supplied by the test.
    EXPECT_EQ(bar().m_privateNameLabel->text(), "小鹿唱歌");
    // The closing newline is the send key: nothing else in the test triggers the sending.
    uitest::type(*bar().m_textView->internalTextView(), "大家好\n");
    EXPECT_TRUE(serveUntil([&] { return serverHeard("大家好"); }));
    EXPECT_TRUE(serveUntil([&] { return bar().m_textView->text().empty(); })) << "the sent line stays in the bar";

    auto sent = std::make_shared<GiftSent>();
    HttpResponseParseMethod::SendGift(std::string("20001"), 101, 3, std::string(kRoomId), sent);
    // The wait is for any answer at all, and the next line then judges it. A refusal therefore
    // fails at once with its code instead of running into the time-out.
    ASSERT_TRUE(serveUntil([&] { return sent->status.has_value(); }));
    ASSERT_EQ(*sent->status, 0);
    // The gift plays on its own layer over the video, above the follow and song buttons, which
    // still take the taps.
    ASSERT_TRUE(serveUntil([&] { return !views().giftLayerView()->subviews().empty(); }, 20s));
    const auto& layers = room->view()->subviews();
    // Subviews are drawn in list order, so a higher index lies further in front. A view that is
    // not in the list gets the list's size.
    auto depth = [&](const UIView* view) {
        return std::find_if(layers.begin(), layers.end(), [&](const auto& v) { return v.get() == view; }) - layers.begin();
    };
    EXPECT_GT(depth(views().giftLayerView().get()), depth(room->concernBtn().get()));
    const CGRect follow = room->concernBtn()->frame();
    // The gift layer lies in front of the button, yet a touch at the button's middle must still
    // find the button, so the layer has to let touches through.
    EXPECT_EQ(room->view()->hitTest(CGPointMake(follow.midX(), follow.midY()), nullptr), room->concernBtn());
    // The sender's name and the count play above the row of the follow and song buttons.
    const CGRect controlRow = CGRectMake(0, follow.minY(), room->view()->bounds().size.width, follow.size.height);
    for (const auto& caption : uitest::findAllOfClass<UILabel>(*views().giftLayerView())) {
        // A caption's bounds are in its own coordinates. They are converted to the room view's,
        // the ones the button row is measured in, before the two are compared.
        const CGRect shown = caption->convertRectToView(caption->bounds(), room->view().get());
        EXPECT_FALSE(shown.intersects(controlRow)) << caption->text() << " at y " << shown.minY();
    }
    // Beside the gift cache's own home, which goes with the test.
    EXPECT_TRUE(ViewRenderer::renderToPNG(*room->view(), (AppFolders::home().parent_path() / "room-gift.png").string()));
    // The layer is captured twice with one second of run loop time between. Any moving frame
    // changes some byte, so equal captures mean a standing picture.
    const auto first = giftLayerPixels();
    RunLoop::main().advance(1s);
    EXPECT_NE(giftLayerPixels(), first) << "the gift's frames do not move on";

    room->exitRoom();
    // The server's record is asked, not the client's state: the leave line has to arrive there
    // even though the room is closing.
    EXPECT_TRUE(serveUntil([&] { return service.chat().sessions()[0].left; }));
    EXPECT_FALSE(views().playback()->hasPlayer());
}

TEST_F(RoomVisitTest, VotesAndSeatChangesPushedOnTheChatReachTheBadgeAndTheOpenSeatOverlay)
{
    enterRoom();
    const auto& badge = *views().contest()->voteLabel();
    // The badge stays hidden until the contest's votes are known, so its text is read only after
    // it appears.
    ASSERT_TRUE(serveUntil([&] { return !badge.isHidden(); }));
    EXPECT_EQ(badge.valueLab()->text(), "120");
    EXPECT_FALSE(bar().voteBtn->isHidden());

    // The pushed total is one more than the 120 shown before, so the badge can read 121 only if
    // this message reached it.
    service.chat().pushLine(
        kRoomId, R"({"cmd":613,"content":{"actionId":"starDreamFreeVote","totalVotes":121,"matchZoneRank":"4"}})");
    EXPECT_TRUE(serveUntil([&] { return badge.valueLab()->text() == "121"; })) << badge.valueLab()->text();

    // Set before the tap, since the overlay would otherwise open with its hint covering the seats.
    UserDefaults::standardUserDefaults().setBool(true, LiveRushSeatView::kHintShownKey); // no hint over the seats
    uitest::tap(*views().overLayerView());
    // The overlay is found by its tag and then checked for its type, so a missing view and a wrong
    // one both end the test here.
    auto seats = std::dynamic_pointer_cast<LiveRushSeatView>(room->view()->viewWithTag(RushSeatOverlay::kViewTag));
    ASSERT_TRUE(seats) << "a tap on the video opens no seat overlay";
    const UIView& broadcasts = *views().displayQueues()->m_broadBarView();
    EXPECT_EQ(broadcasts.frame().minY(), seats->m_topBarView()->frame().maxY())
        << "the broadcasts run under the overlay's title bar, not beneath it";
    service.chat().pushLine(kRoomId, R"({"cmd":100,"content":{"actionId":2,"data":{"nickName":"夜猫子",)"
                                     R"("starNickName":"小鹿唱歌","userId":"10009","content":"晚上好"}}})");
    ASSERT_TRUE(serveUntil([&] {
        // Each check moves the run loop on by half a second, because the queue waits before it
        // shows its first line.
        RunLoop::main().advance(seconds(0.5)); // the first line's pause
        return !broadcasts.isHidden();
    }));
    // Gives the line time to move into view before the picture is saved.
    RunLoop::main().advance(seconds(2));
    EXPECT_TRUE(ViewRenderer::renderToPNG(*room->view(), (AppFolders::home().parent_path() / "room-seats-broadcast.png").string()));
    // Seats count from 1 in the message and from 0 in the view tags, so seat 2 is read at the
    // holder tag plus 1.
    service.chat().pushLine(
        kRoomId, R"({"cmd":606,"content":{"seatid":2,"nickname":"抢座王","userlogo":"u","robuserid":"9","cost":300}})");
    // The label is looked up afresh at each call, and an absent one gives an empty text, so the
    // wait simply goes on.
    const auto holderName = [&] {
        auto name = std::dynamic_pointer_cast<UILabel>(seats->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderNameTag + 1));
        return name ? name->text() : "";
    };
    EXPECT_TRUE(serveUntil([&] {
        // The seat turns over to show its new holder, so each check first allows one full flip.
        RunLoop::main().advance(seconds(RushSeatOverlay::kFlipSeconds));
        return holderName() == "抢座王";
    })) << holderName();

    uitest::tapAt(*seats, CGPointMake(160, 150)); // on the video: the overlay goes
    // The overlay leaves the view only after its slide, hence the slide's length and a tenth of a
    // second more.
    RunLoop::main().advance(seconds(RushSeatOverlay::kSlideSeconds + 0.1));
    EXPECT_FALSE(seats->superview());
    EXPECT_EQ(broadcasts.frame().minY(), 0) << "back at the top of the video";
}

// The star button's badge tells how many free stars the viewer has left to give: each one
// given takes one off, the last takes the badge away, and one more is refused in words.
TEST_F(RoomVisitTest, TheFreeStarBadgeCountsDownAsStarsAreGivenAndTheLastOneEndsIt)
{
    enterRoom();
    // A button without a badge gives an empty text, which lets the countdown below treat "no
    // badge" as its last value.
    const auto badgeText = [&] {
        auto badge = bar().m_sendStarBtn->viewWithTag(BadgeButton::kBadgeTag);
        auto label = badge ? uitest::findOfClass<UILabel>(*badge) : nullptr;
        return label ? label->text() : "";
    };
    const auto roomStars = [&] { return std::stoi(room->starNumLabel()->text()); };
    // The count must be at 5 before the first tap, and the room's total is read only after that,
    // so both have known starting points.
    ASSERT_TRUE(serveUntil([&] { return badgeText() == "5"; })) << badgeText();
    const int before = roomStars();

    for (const char* left : {"4", "3"}) {
        // The badge is awaited after each tap, so every star is accounted for before the next is
        // given.
        uitest::tap(*bar().m_sendStarBtn);
        EXPECT_TRUE(serveUntil([&] { return badgeText() == left; })) << "shows " << badgeText() << ", not " << left;
    }
    // Two stars have been given by now, and the room's total must have risen by the same two.
    EXPECT_TRUE(serveUntil([&] { return roomStars() == before + 2; })) << "the room heard " << roomStars() - before;
    // Beside the test's home, which goes with the test.
    const auto shot = (AppFolders::home().parent_path() / "room-free-stars.png").string();
    // Drawn at scale 1, so a point in the view is also a pixel in the picture. The pixel lookup
    // below depends on that.
    ASSERT_TRUE(ViewRenderer::renderToPNG(*room->view(), shot, 1));
    auto picture = ViewRenderer::render(*room->view(), 1);
    auto badge = bar().m_sendStarBtn->viewWithTag(BadgeButton::kBadgeTag);
    ASSERT_TRUE(picture && badge);
    const CGRect drawn = badge->convertRectToView(badge->bounds(), room->view().get());
    // The sample is taken 3 pixels in from the left edge at half height, to meet the badge's red
    // ground and not its number. The mask drops the alpha byte and leaves only the colour.
    EXPECT_EQ(picture->pixelAt(int(drawn.minX() + 3), int(drawn.midY())) & 0xffffff, 0xff0000u) << "the badge is drawn";

    // Three of the five stars are left here, so three taps end at no badge.
    for (const char* left : {"2", "1", ""}) { // no badge once none is left
        uitest::tap(*bar().m_sendStarBtn);
        EXPECT_TRUE(serveUntil([&] { return badgeText() == left; })) << "shows " << badgeText() << ", not " << left;
    }
    // This sixth tap has no star behind it, and the refusal must appear as text on the room's
    // view.
    uitest::tap(*bar().m_sendStarBtn);
    EXPECT_TRUE(serveUntil([&] { return uitest::findByText(*room->view(), "您的星星已经送完了") != nullptr; }));
}

TEST_F(RoomVisitTest, TheAudienceTabListsTheViewersAndARowsActionsReachTheRoom)
{
    std::vector<std::string> profiles;
    RoomAccountScreens::ProfileHooks hooks;
    // A plain controller stands in for the profile screen. The lambda notes whose profile was
    // asked for and keeps the callbacks the room handed over, so the test can later act as that
    // screen.
    RoomAccountScreens::profile.install([&](const std::string& userId, RoomAccountScreens::ProfileHooks given) {
        profiles.push_back(userId);
        hooks = std::move(given);
        return std::make_shared<UIViewController>();
    });
    enterRoom();
    auto& tabs = *views().tabView();
    tabs.actionAudience(tabs.tabButton(LiveTabView::Audience).get());
    RunLoop::main().advance(1s);
    std::shared_ptr<AudienceView> audience;
    // Keeps the first page that is an audience list; the other tabs' pages fail the cast and are
    // passed over.
    for (const auto& page : tabs.m_scrollView()->subviews())
        audience = audience ? audience : std::dynamic_pointer_cast<AudienceView>(page);
    ASSERT_TRUE(audience) << "the audience tab has no audience page";
    ASSERT_TRUE(serveUntil([&] { return !audience->arrAudience().empty(); }));
    EXPECT_EQ(audience->m_tableView()->numberOfRowsInSection(0), int(audience->arrAudience().size()));

    audience->actionFile(0);
    RunLoop::main().advance(1s);
    // The installed lambda refers to this test's local variables, so it is taken out again as soon
    // as the profile has been opened.
    RoomAccountScreens::profile.install({});
    EXPECT_EQ(profiles, std::vector<std::string>{audience->arrAudience()[0]->userid});
    EXPECT_TRUE(room->presentedViewController()) << "the profile is not presented over the room";

    // The chat action of a row must reach the bottom bar, which then names that viewer as the
    // target.
    audience->actionChat(0);
    EXPECT_EQ(bar().m_privateNameLabel->text(), audience->arrAudience()[0]->nickname);

    // A star's room asked for on the profile replaces the room's star instead of opening a
    // second room.
    StarInfo other;
    other.userId = "20002";
    other.roomId = "60002";
    other.nickName = "另一位";
    // Called as the profile screen would call it. The room object stays the same, and its current
    // star and the bar's target name both change.
    hooks.changeStar(other);
    EXPECT_EQ(room->curItem().userId, "20002");
    EXPECT_EQ(bar().m_privateNameLabel->text(), "另一位");
}

TEST_F(RoomVisitTest, TheBarsNameButtonPaidMessageAndTheSongButtonOpenTheirPanelsForTheRoomsStar)
{
    enterRoom();
    const auto& layers = room->view()->subviews();
    // The argument is only there to name a type: a null pointer of the wanted class is passed and
    // never followed.
    const auto shows = [&](auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return std::any_of(layers.begin(), layers.end(), [](auto& v) { return std::dynamic_pointer_cast<Kind>(v); });
    };
    bar().optionBoardView(nullptr, 1);
    auto fly = std::dynamic_pointer_cast<OptionSendViewController>(room->presentedViewController());
    ASSERT_TRUE(fly) << "the fly screen's page is not presented";
    // Both ids must be those of the room's star, since the page was opened without being given any
    // by the test.
    EXPECT_EQ(fly->startId(), "20001");
    EXPECT_EQ(fly->roomId(), kRoomId);
    // The page is dismissed and the run loop moved on before the next step, so the tap that
    // follows meets the room itself.
    room->dismissViewControllerAnimated(false);
    RunLoop::main().advance(1s);

    // The tap goes to a fixed point of the room view, not to a button object, so it also checks
    // that the song button lies there and that nothing covers it.
    uitest::tapAt(*room->view(), CGPointMake(282, 222));
    auto songs = room->vodVC();
    ASSERT_TRUE(songs) << "the song button opens no song-request screen";
    EXPECT_EQ(songs->view()->superview(), room->view().get());
    EXPECT_EQ(songs->curStarInfo().userId, "20001");
    // Closing the song screen is animated, so its view is expected to be gone only after the run
    // loop has moved on.
    songs->leftDrawerButtonPress(nullptr);
    RunLoop::main().advance(1s);
    EXPECT_FALSE(songs->view()->superview());

    bar().actionName(bar().m_nameBtn.get());
    EXPECT_TRUE(shows((NamePopupView*)nullptr)) << "the name button opens no chat-target popup";
    // Removed by hand, because the search further down would otherwise find this first popup
    // instead of the one opened over the raised bar.
    uitest::findOfClass<NamePopupView>(*room->view())->removeFromSuperview();

    // Over the raised bar the list opens from the bar's top edge, not from where it rests.
    bar().actionAddEmotion(nullptr);
    // The bar has to finish rising before its top edge is read, or the popup would be compared
    // with a position on the way.
    RunLoop::main().advance(1s);
    const CGFloat barTop = bar().frame().origin.y;
    // At rest the bar's top is the view's height less the bar's own. A smaller value proves that
    // the bar is raised, without which the last check would say nothing new.
    ASSERT_LT(barTop, room->view()->bounds().size.height - RoomBottomBar::kHeight);
    bar().actionName(bar().m_nameBtn.get());
    auto popup = uitest::findOfClass<NamePopupView>(*room->view());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getm_tableView()->superview()->frame().maxY(), barTop);
}

TEST_F(RoomVisitTest, TheBoardsRechargeShowsAVisitorTheLoginAtOnceWhereFollowingSlidesItIn)
{
    enterRoom();
    // The login is dropped only after the room has been entered, because enterRoom() waits for the
    // viewer's own id at the chat server.
    UserInfo::sharedInstance().isLogin = false;
    struct Case {
        const char* action;
        std::function<void()> act;
        // Tells whether the login view is expected to come in with an animation or to stand in
        // place at once.
        bool slides;
    };
    const Case cases[] = {
        {"recharge", [&] { room->clickOptionAtIndex(5); }, false},
        {"follow", [&] { room->actionConcernBtn(room->concernBtn().get()); }, true},
    };
    for (const auto& c : cases) {
        c.act();
        auto overlay = uitest::findOfClass<LiveNotLoginView>(*room->view());
        ASSERT_TRUE(overlay) << c.action;
        EXPECT_EQ(overlay->frame(), UIScreen::mainScreen().bounds()) << c.action;
        // The animation is looked for straight after the action, with no run loop turn between, so
        // a slide is still attached to the layer. Its absence means the view was put up at once.
        EXPECT_EQ(overlay->layer().animationKeys().empty(), !c.slides) << c.action;
        EXPECT_EQ(room->presentedViewController(), nullptr) << c.action;
        // Removed so that the next case finds its own overlay and not this one.
        overlay->removeFromSuperview();
    }
}

} // namespace
