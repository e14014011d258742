// The room screen against the stand-in service on loopback: entering as a visitor or a user,
// the room's stream and chat, the periodic calls, and leaving.
#include "room/LiveViewController.h"
#include "room/votes/VoteNotifications.h"
#include "tests/room/ServeUntil.h"
#include "tests/room/RecordingRoomViews.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/HeldReplies.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/GiftView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "service/HttpResponseParseMethod.h"
#include "room/OptionBoardView.h"
#include "social/ShareViewShow.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using namespace std::chrono_literals;
using nlohmann::json;

// These names are compared with the mtd field of recorded requests and also select which replies
// to set or hold. They must match the room's requests letter for letter, including the spelling of
// assignVistorInfo.
constexpr const char* kLive = "MobileService.RoomService.Live";
constexpr const char* kVisitor = "MobileService.RoomService.assignVistorInfo";
constexpr const char* kStars = "MobileService.GiftService.syncStarGet";
constexpr const char* kViewers = "MobileService.RoomService.getViewerList";
constexpr const char* kFollow = "MobileService.FollowService.follow";
constexpr const char* kUnfollow = "MobileService.FollowService.unFollow";
constexpr const char* kTotalInfo = "MobileService.UserService.getUserTotalInfo";

// Fills in the two ids and leaves the other fields at their defaults, so a name that appears later
// in such a room must have come from elsewhere.
StarInfo star(const std::string& userId, const std::string& roomId)
{
    StarInfo item;
    item.userId = userId;
    item.roomId = roomId;
    return item;
}

// Presents a real room over a root controller and watches it from two sides: the service keeps the
// requests and chat sessions, and the recording views keep what the room asked its views to do.
// Tests wait for network results with waitFor and move timers by advancing the run loop.
class LiveViewControllerTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ServiceLoopbackTest::TearDown();
        // Both records are shared by the whole process. A login left behind here would make the
        // next test's visitor enter as a user.
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
    }

    static bool waitFor(const std::function<bool()>& done) { return serveUntil(done); }
    // The views are set before the room is presented, so the recorder also catches the room's very
    // first calls. The run loop then gets a second to carry the animated presentation through.
    std::shared_ptr<LiveViewController> open(StarInfo item, std::shared_ptr<RecordingRoomViews> views)
    {
        auto room = std::make_shared<LiveViewController>(std::move(item));
        room->setRoomViews(std::move(views));
        root->presentViewController(room, true);
        RunLoop::main().advance(1s);
        return room;
    }
    // Keeps the order in which the requests were recorded, so positions in the result can be
    // compared. The list starts again after clearRequests.
    std::vector<std::string> methodsCalled()
    {
        std::vector<std::string> methods;
        for (const auto& request : service.requests())
            methods.push_back(fieldValue(request.fields, "mtd"));
        return methods;
    }
    // Counts since the last clearRequests, not since the start of the test.
    size_t callsOf(const std::string& mtd)
    {
        auto methods = methodsCalled();
        return std::count(methods.begin(), methods.end(), mtd);
    }
    // Call it before open when the room should enter as user 10001; after that the room has
    // already chosen its identity.
    static void logIn()
    {
        auto& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = "10001";
        user.richLevel = 4;
    }
    // The state is held in both the tag and the title, and both must agree. The leading spaces are
    // part of the title.
    static bool showsFollowing(const LiveViewController& room, bool following)
    {
        const auto& button = *room.concernBtn();
        return button.tag() == (following ? 1 : 0) && button.currentTitle() == (following ? "     已关注" : "     关注");
    }
    // Sessions are numbered in the order they connected, so 0 is the first entry of the test and 1
    // the next, even after the first has left. The size is checked before indexing, which makes it
    // usable for polling before the connection exists. One copy of the list is taken, so the
    // fields compared belong to the same moment.
    bool enteredAs(size_t connection, const std::string& roomId, const std::string& userId)
    {
        auto sessions = service.chat().sessions();
        return sessions.size() > connection && sessions[connection].entered &&
               sessions[connection].roomId == roomId && sessions[connection].userId == userId;
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<RecordingRoomViews> views = std::make_shared<RecordingRoomViews>();
};

TEST_F(LiveViewControllerTest, AVisitorGetsAnIdentityFirstThenEntersTheRoomsChatAndPlaysItsLowStream)
{
    auto room = open(star("20001", "60001"), views);
    // 900001 is the id the service assigns to a visitor. Seeing it in the chat session shows that
    // the assigned identity was carried through to the chat entry.
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    auto methods = methodsCalled();
    const auto visitor = std::find(methods.begin(), methods.end(), kVisitor);
    // Must hold before the comparison below, which would otherwise compare the end of the list
    // instead of a real position.
    ASSERT_NE(visitor, methods.end());
    EXPECT_LT(visitor, std::find(methods.begin(), methods.end(), kLive));
    // The first line sent on the chat connection must carry the key for this room.
    EXPECT_EQ(json::parse(service.chat().sessions()[0].lines.front())["key"], "enter-60001");

    EXPECT_EQ(views->calls.front(), "startLoading 视频正在加载中");
    EXPECT_EQ(views->callsStarting("loadWebRequest").size(), 1u);
    auto plays = views->callsStarting("play ");
    ASSERT_EQ(plays.size(), 1u);
    // The play call begins with 1 for the low stream, while a room with just the high stream gives
    // 2. The middle of the call, between the number and the path, is not compared.
    EXPECT_TRUE(plays[0].starts_with("play 1 ") && plays[0].ends_with("live/60001_low.flv")) << plays[0];
    EXPECT_EQ(room->starNumLabel()->text(), "3");
    EXPECT_EQ(views->callsStarting("privaterName "), std::vector<std::string>{"privaterName 小鹿唱歌"});
    EXPECT_TRUE(gStarIsLive);
    // Opened without the star's name, the room's chat targets take it from the room information.
    EXPECT_EQ(room->arrPrivateName()[1].nickName, "小鹿唱歌");
    EXPECT_EQ(room->arrPrivateName()[1].userId, "20001");
}

TEST_F(LiveViewControllerTest, ARoomOpenedFromALinkNamesItsStarInTheChatTargets)
{
    // The star id is left empty, as just the room is known. Entry 1 of the chat targets must then
    // get both its id and its name from the service's answer.
    auto room = open(star("", "60002"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60002", "900001"); }));
    EXPECT_EQ(room->arrPrivateName()[1].userId, "20002");
    EXPECT_EQ(room->arrPrivateName()[1].nickName, "阿朵");
    EXPECT_EQ(room->curSelPrivateNameIndex(), 1);
}

TEST_F(LiveViewControllerTest, AUserEntersWithTheirOwnIdentityAndNoVisitorCall)
{
    auto& user = UserInfo::sharedInstance();
    user.isLogin = true;
    user.userId = "10001";
    user.nickName = "晚风听歌";
    user.richLevel = 7;
    auto room = open(star("20002", "60002"), views);
    // Waiting for 10001 in the first session also rules out an earlier entry as a visitor, which
    // would have taken index 0.
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60002", "10001"); }));
    // The level is a number in the user record but travels as text on the chat line.
    EXPECT_EQ(service.chat().sessions()[0].richLevel, "7");
    EXPECT_EQ(callsOf(kVisitor), 0u);
    // The room has only the high stream.
    auto plays = views->callsStarting("play ");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].starts_with("play 2 ") && plays[0].ends_with("live/60002.flv")) << plays[0];
}

TEST_F(LiveViewControllerTest, ARoomWithoutStreamOrChatSaysSoAndAFailingCallAlertsOnce)
{
    // Set before the room opens, because the room asks for this while opening. The answer succeeds
    // with status 1 but holds neither a stream nor a chat address.
    service.setReply(kLive, json::parse(R"({"status":1,"data":{"starData":{"userId":"20001"},"liveData":{"getStarNum":1}}})"));
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return !views->callsStarting("loadingText").empty(); }));
    EXPECT_EQ(views->callsStarting("loadingText"), std::vector<std::string>{"loadingText 该房间还没有直播"});
    EXPECT_FALSE(gStarIsLive);
    EXPECT_TRUE(views->callsStarting("loadWebRequest").empty());
    // Entering again after the stream had played says the show has ended.
    room->setIsPlayed(true);
    room->resetLive();
    ASSERT_TRUE(waitFor([&] { return views->callsStarting("loadingText").size() == 2; }));
    EXPECT_EQ(views->callsStarting("loadingText").back(), "loadingText 主播已经结束直播");

    int alerts = 0;
    // Starts from zero on each call and looks at the window's direct subviews, where the alerts
    // are expected to be.
    auto countAlerts = [&] {
        alerts = 0;
        for (const auto& view : window->subviews())
            alerts += dynamic_cast<UIAlertView*>(view.get()) != nullptr;
    };
    // Two different failures arrive back to back, with no run loop time between them. The second
    // must not put another alert over the first.
    room->GetLiveFinish(4, "网络异常", nullptr);
    room->NetworkUnconnect("网络不可用，请检查！");
    RunLoop::main().advance(1s);
    countAlerts();
    EXPECT_EQ(alerts, 1);
}

TEST_F(LiveViewControllerTest, HeartbeatsAskForTheAudienceAndAFailedStarSyncKeepsTheCountAndRetriesLater)
{
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    // Waits for the first sync to be answered and shown, not merely sent. Otherwise its result
    // could arrive after the snapshot below and look like a change.
    ASSERT_TRUE(waitFor([&] { return callsOf(kStars) == 1 && !views->callsStarting("getStar").empty(); }));
    const auto shown = views->callsStarting("getStar");

    // From now on the star sync fails; the heartbeat before the retry time does not ask.
    service.setRawReply("/MServices.php", RawReply{500, "", "text/plain"});
    service.clearRequests();
    RunLoop::main().advance(LiveChatSession::kHeartbeatInterval);
    ASSERT_TRUE(waitFor([&] { return callsOf(kViewers) == 1; }));
    EXPECT_EQ(callsOf(kStars), 0u);
    // Stand-in's reply to the first sync gave no time: the next one comes 540 s after it.
    const RequestsStarted retry;
    RunLoop::main().advance(LiveViewController::kStarSyncRetry);
    ASSERT_TRUE(waitFor([&] { return callsOf(kStars) == 1; }));
    ASSERT_TRUE(retry.waitUntilHandled());
    EXPECT_EQ(views->callsStarting("getStar"), shown);
    // A failed sync sets a new retry time too: one heartbeat later nothing is asked, and after a
    // further kStarSyncRetry the sync goes out again. Without this the room would repeat a failing
    // call at every heartbeat.
    service.clearRequests();
    RunLoop::main().advance(LiveChatSession::kHeartbeatInterval);
    ASSERT_TRUE(waitFor([&] { return callsOf(kViewers) >= 1; }));
    EXPECT_EQ(callsOf(kStars), 0u);
    RunLoop::main().advance(LiveViewController::kStarSyncRetry);
    EXPECT_TRUE(waitFor([&] { return callsOf(kStars) == 1; }));
}

TEST_F(LiveViewControllerTest, LeavingSendsTheLeaveLineOnceAndForgetsTheRoomButNotANewerOne)
{
    int dismissals = 0;
    // The address of dismissals serves as the observer's identity, and the same address is used to
    // remove it. The callback writes to a local variable, so it must be removed before the test
    // ends.
    NotificationCenter::defaultCenter().addObserver(&dismissals, [&](const Notification&) { ++dismissals; },
                                                    VoteNotifications::dismissWatermarkView);
    auto first = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    auto& application = UIApplication::sharedApplication();
    EXPECT_TRUE(application.isIdleTimerDisabled());
    EXPECT_TRUE(application.isStatusBarHidden());
    // The second call must do nothing: the dismissal is posted once, although exitRoom ran twice.
    first->exitRoom();
    first->exitRoom();
    NotificationCenter::defaultCenter().removeObserver(&dismissals);
    EXPECT_EQ(dismissals, 1);
    // Both conditions matter: the leave line must have reached the server, and the connection must
    // then be closed.
    ASSERT_TRUE(waitFor([&] { return service.chat().sessions()[0].left && !service.chat().sessions()[0].open; }));
    RunLoop::main().advance(1s);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(LiveInfo::sharedInstance().chatIp);
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_FALSE(application.isStatusBarHidden());

    // A newer room holds the record now; the older one going away leaves it be.
    auto second = open(star("20002", "60002"), std::make_shared<RecordingRoomViews>());
    ASSERT_TRUE(waitFor([&] { return enteredAs(1, "60002", "900001"); }));
    // The first room has already left; this drops the test's own pointer to it. If its destruction
    // cleared the shared record, the second room's star id would be lost.
    first.reset();
    EXPECT_EQ(LiveInfo::sharedInstance().starUserId, "20002");
    // Ten minutes of timers must not bring a third connection, so the room that left does not
    // reconnect and the open one does not enter twice.
    RunLoop::main().advance(10min);
    EXPECT_EQ(service.chat().sessions().size(), 2u);
    second->exitRoom();
}

TEST_F(LiveViewControllerTest, ALeavingMessageWhileTheRoomPresentsAScreenClosesBothTwoSecondsLater)
{
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    room->presentViewController(std::make_shared<UIViewController>(), false);
    ASSERT_TRUE(room->presentedViewController());

    // "查封" in a text the room only shows does not make it leave.
    room->showMessage("该房间已被查封");
    // Longer than the two seconds a real leaving message takes, so a room that reacted to the text
    // would have left by now.
    RunLoop::main().advance(5s);
    EXPECT_FALSE(room->hasLeft());

    // The count of 1 confirms that the line went out to the one session in this room.
    ASSERT_EQ(service.chat().pushLine("60001", R"({"cmd":804})"), 1u);
    ASSERT_TRUE(waitFor([&] { return lumora::uitest::findByText(*room->view(), "该房间已被查封") != nullptr; }));
    // The message is already on screen, so the two seconds have begun. The room must still be
    // there after 1.9 s and gone by 2.9 s; the further second below lets the screens close.
    RunLoop::main().advance(1900ms);
    EXPECT_FALSE(room->hasLeft());
    RunLoop::main().advance(1s);
    EXPECT_TRUE(room->hasLeft());
    RunLoop::main().advance(1s);
    EXPECT_EQ(room->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The room plays through a playback session made active as it is created, and takes its
// pictures out of memory as it leaves.
TEST_F(LiveViewControllerTest, TheRoomActivatesPlaybackAudioAndLeavesNoPicturesInMemory)
{
    auto& session = AVAudioSession::sharedInstance();
    // Puts the session into the opposite state first, so the checks below prove that the
    // constructor changed it. The room is not presented here; creating it has to be enough.
    session.setActive(false);
    session.setCategory(AVAudioSessionCategoryPlayAndRecord);
    auto room = std::make_shared<LiveViewController>(star("20001", "60001"));
    EXPECT_EQ(session.category(), AVAudioSessionCategoryPlayback);
    EXPECT_TRUE(session.isActive());

    const std::string picture = service.imageHost() + "avatar/20001.png";
    bool loaded = false;
    WebImageManager::shared().download(picture, [&](auto image, auto, auto) { loaded = image != nullptr; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    // Confirms the picture really is in memory. Without this, the last check would also pass if it
    // had never been cached.
    ASSERT_TRUE(WebImageManager::shared().imageFromMemoryCache(picture));
    room->exitRoom();
    EXPECT_FALSE(WebImageManager::shared().imageFromMemoryCache(picture));
}

// A screen over the room with another over it (the paid message with the recharge hub): a
// message that makes the room leave closes all three.
TEST_F(LiveViewControllerTest, ALeavingMessageClosesEveryScreenStackedOverTheRoomAndTheRoom)
{
    // Two different commands lead to the same leaving path: 804 by itself, and 100 when its
    // actionId is 4.
    const char* leavingLines[] = {R"({"cmd":804})", R"({"cmd":100,"content":{"actionId":4}})"};
    // Sessions stay in the list after a room leaves, so each round waits on the next index. A
    // fixed 0 would match the previous round's room.
    size_t connection = 0;
    for (const char* line : leavingLines) {
        SCOPED_TRACE(line);
        auto room = open(star("20001", "60001"), std::make_shared<RecordingRoomViews>());
        ASSERT_TRUE(waitFor([&] { return enteredAs(connection, "60001", "900001"); }));
        auto paidMessage = std::make_shared<UIViewController>();
        // Builds the chain root, room, paidMessage and one more screen. Each controller knows just
        // the screen it presents itself, so closing the room's own child is not the same as
        // closing the whole stack, and the checks below ask at each level.
        room->presentViewController(paidMessage, false);
        paidMessage->presentViewController(std::make_shared<UIViewController>(), false);

        ASSERT_EQ(service.chat().pushLine("60001", line), 1u);
        // The room leaves once its message has shown for two seconds.
        ASSERT_TRUE(waitFor([&] { return lumora::uitest::findOfClass<ProgressHUD>(*room->view()) != nullptr; }));
        RunLoop::main().advance(3s);
        ASSERT_TRUE(room->hasLeft());
        RunLoop::main().advance(1s);
        EXPECT_EQ(paidMessage->presentedViewController(), nullptr);
        EXPECT_EQ(room->presentedViewController(), nullptr);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        ++connection;
    }
}

// The chat server's refusals of the viewer's line show their text; the room stays.
TEST_F(LiveViewControllerTest, AChatErrorShowsItsTextAndTheRoomStays)
{
    // The error number is accepted both as a number (605) and as text ("611"). The null entry
    // stands for a code without a text to wait for.
    const std::pair<const char*, const char*> errors[] = {
        {R"({"cmd":901,"errorno":605})", "您发消息太频繁了！"},
        {R"({"cmd":901,"errorno":"611"})", "你已经被禁言了！"},
        {R"({"cmd":901,"errorno":612})", nullptr},
    };
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    for (const auto& [line, expected] : errors) {
        // A plain variable, because not every compiler lets a lambda capture a structured binding.
        const auto* text = expected;
        SCOPED_TRACE(line);
        ASSERT_EQ(service.chat().pushLine("60001", line), 1u);
        if (text)
            ASSERT_TRUE(waitFor([&] { return lumora::uitest::findByText(*room->view(), text) != nullptr; }));
        // Gives the message time to go away, and is longer than the two seconds after which a
        // leaving message would have closed the room.
        RunLoop::main().advance(3s);
        EXPECT_FALSE(lumora::uitest::findOfClass<ProgressHUD>(*room->view()));
        EXPECT_FALSE(room->hasLeft());
    }
    EXPECT_TRUE(views->callsStarting("chat").empty()) << "a refusal is not chat";
}

TEST_F(LiveViewControllerTest, ChangingTheStarLeavesTheOldRoomAndEntersTheNewOne)
{
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    // Changing to the star already shown must not reconnect: a second later there is still one
    // chat session.
    room->changeStarLive(star("20001", "60001"));
    RunLoop::main().advance(1s);
    EXPECT_EQ(service.chat().sessions().size(), 1u);

    StarInfo next = star("20002", "60002");
    next.nickName = "阿朵";
    room->changeStarLive(next);
    // The old session must have received the leave line and the new one must have entered; the
    // room object itself stays the same.
    ASSERT_TRUE(waitFor([&] { return service.chat().sessions()[0].left && enteredAs(1, "60002", "900001"); }));
    EXPECT_EQ(room->arrPrivateName()[1].userId, "20002");
    EXPECT_EQ(room->curSelPrivateNameIndex(), 1);
    // Exactly one entry, so the earlier change to the same star did not reach the views either.
    EXPECT_EQ(views->callsStarting("changeRoom"), std::vector<std::string>{"changeRoom 60002 20002"});
    EXPECT_EQ(views->callsStarting("showPublicChat").size(), 1u);
    room->exitRoom();
}

TEST_F(LiveViewControllerTest, AfterALoginTheRoomEntersAgainAsTheUser)
{
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001"); }));
    auto& user = UserInfo::sharedInstance();
    user.isLogin = true;
    user.userId = "10001";
    user.richLevel = 4;
    // Reads the user record, which is why the login is filled in first. The room is already in the
    // chat as a visitor, so it has to leave that session and open a second one as 10001.
    room->loginReloadData();
    ASSERT_TRUE(waitFor([&] { return service.chat().sessions()[0].left && enteredAs(1, "60001", "10001"); }));
    EXPECT_EQ(service.chat().sessions()[1].richLevel, "4");
    room->exitRoom();
}

// Another screen's call in flight when the room leaves.
struct OtherScreen : HttpResponseParseResultDelegate {
    // Counts answers whatever their result, since the test asks just whether the other screen was
    // told.
    int reports = 0;
    void GetStarFinish(int32_t, const std::string&, int32_t*, int32_t*) override { ++reports; }
};

TEST_F(LiveViewControllerTest, LeavingCancelsTheRoomsOwnCallsOnly)
{
    auto room = open(star("20001", "60001"), views);
    // The audience from entering must already be shown, or its late arrival would be mistaken for
    // the answer held back below.
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "900001") && !views->callsStarting("audience").empty(); }));
    const size_t audienceShown = views->callsStarting("audience").size();

    // A valid answer with a count, so the room would show it if its call were still alive. An
    // error could go unnoticed and prove nothing.
    service.setRawReply("/MServices.php",
                        RawReply{200, R"({"status":1,"data":{"count":"9"}})", "application/json; charset=utf-8"});
    service.clearRequests();
    // Holds back both the other screen's call and the room's audience call, so the two are in
    // flight at the moment the room leaves.
    HeldReplies held(service, HeldReplies::path("/MServices.php"));
    auto other = std::make_shared<OtherScreen>();
    HttpResponseParseMethod::GetStar(std::string("60001"), other);
    RunLoop::main().advance(LiveChatSession::kHeartbeatInterval); // the room asks for its audience
    ASSERT_TRUE(waitFor([&] { return callsOf(kViewers) == 1; }));
    room->exitRoom();
    // Now both answers go out. The other screen must get its one report, while the room's views
    // get no further audience call.
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(other->reports, 1);
    EXPECT_EQ(views->callsStarting("audience").size(), audienceShown);
}

TEST_F(LiveViewControllerTest, FollowingThenUnfollowingChangesTheButtonAndARefusalOrASecondTapChangesNothing)
{
    logIn();
    // Set before opening, so the button's first state comes from the service and not from a tap.
    service.setReply(kTotalInfo, {{"status", 1}, {"data", {{"isFollow", true}}}});
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return showsFollowing(*room, true); })) << "the follow state of the star";

    service.setReply(kUnfollow, {{"status", 1}});
    {
        // The block ends the holding before the follow calls further down. While the first answer
        // is held, the second tap must send nothing; the count of 1 below checks that.
        HeldReplies held(service, HeldReplies::method(kUnfollow));
        room->actionConcernBtn(room->concernBtn().get());
        ASSERT_TRUE(held.waitUntilHeld());
        room->actionConcernBtn(room->concernBtn().get()); // while the first is on its way
        ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    }
    ASSERT_TRUE(waitFor([&] { return showsFollowing(*room, false); }));
    EXPECT_EQ(callsOf(kUnfollow), 1u);

    // Status 0 is a refusal. The answer is waited for until handled, because an unchanged button
    // would otherwise merely mean that it had not arrived yet.
    service.setReply(kFollow, {{"status", 0}});
    const RequestsStarted refused;
    room->actionConcernBtn(room->concernBtn().get());
    ASSERT_TRUE(waitFor([&] { return callsOf(kFollow) == 1; }));
    ASSERT_TRUE(refused.waitUntilHandled());
    EXPECT_TRUE(showsFollowing(*room, false));
    service.setReply(kFollow, {{"status", 1}});
    // The same tap must work after a refusal, so a refused call may not leave the button waiting
    // for an answer.
    room->actionConcernBtn(room->concernBtn().get());
    EXPECT_TRUE(waitFor([&] { return showsFollowing(*room, true); }));
    room->exitRoom();
}

// A follow still on its way when the viewer changes star is cancelled with the old room's calls;
// the button serves the new star.
TEST_F(LiveViewControllerTest, AFollowCancelledByAStarChangeLeavesTheButtonWorking)
{
    logIn();
    auto room = open(star("20001", "60001"), views);
    ASSERT_TRUE(waitFor([&] { return enteredAs(0, "60001", "10001"); }));
    service.setReply(kFollow, {{"status", 1}});
    // Holds the first follow and lets later ones through, so the second tap is answered while the
    // test still owns the held one.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method(kFollow)));
    room->actionConcernBtn(room->concernBtn().get());
    ASSERT_TRUE(held.waitUntilHeld());
    room->changeStarLive(star("20002", "60002"));
    ASSERT_TRUE(waitFor([&] { return enteredAs(1, "60002", "10001"); }));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled()) << "the old room's answer comes after the change";

    // If the cancelled call left the button marked as busy, this tap would send nothing and the
    // count would stay at 1 instead of 2.
    room->actionConcernBtn(room->concernBtn().get());
    ASSERT_TRUE(waitFor([&] { return showsFollowing(*room, true); }));
    EXPECT_EQ(callsOf(kFollow), 2u);
    room->exitRoom();
}

TEST_F(LiveViewControllerTest, AVisitorIsOfferedALoginInsteadOfFollowingGivingAStarOrChatting)
{
    auto room = open(star("20001", "60001"), views);
    // Created before the three actions, so any call they start is waited for before the zero below
    // is checked; a late request cannot slip past it.
    const RequestsStarted taps;
    room->actionConcernBtn(room->concernBtn().get());
    room->clickSendStarButton();
    room->clickSendChatMessage("大家好", true);
    // One offer for each action: the follow button, the star button and the chat line.
    EXPECT_EQ(views->callsStarting("notLogin").size(), 3u);
    ASSERT_TRUE(taps.waitUntilHandled());
    EXPECT_EQ(callsOf(kFollow) + callsOf("MobileService.GiftService.sendGift"), 0u);
    room->exitRoom();
}

TEST_F(LiveViewControllerTest, TheGiftPanelOpensForTheStarOnTheNotificationAndItsCatalogueGoesWithTheRoom)
{
    logIn();
    StarInfo item = star("20001", "60001");
    item.nickName = "小鹿唱歌";
    auto room = open(item, views);
    NotificationCenter::defaultCenter().postNotificationName("GiftShopShouldShowNotification");
    // Looked up directly after the notification, with no run loop time between, so the panel must
    // be in the room's view as soon as the post returns.
    auto panel = uitest::findOfClass<GiftView>(*room->view());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->receiverLabel().text(), "小鹿唱歌");
    // The catalogue must have arrived before the room leaves; otherwise finding it empty
    // afterwards would say nothing about clearing.
    ASSERT_TRUE(waitFor([] { return !GiftMallInfo::sharedInstance().arrGift.empty(); }));

    room->exitRoom();
    EXPECT_TRUE(GiftMallInfo::sharedInstance().arrGift.empty());
    EXPECT_TRUE(GiftMallInfo::sharedInstance().arrGiftCategory.empty());
}

TEST_F(LiveViewControllerTest, TheOptionBoardsShareEntryOpensTheSharingPanelForTheRoomsStar)
{
    StarInfo item = star("20001", "60001");
    item.nickName = "小鹿唱歌";
    item.imgPath = service.webRoot() + "img/star/64x64/20001.png";
    auto room = open(item, views);
    room->clickOptionAtIndex(OptionBoardView::Share);
    // Searched in the window and not in the room's view, unlike the gift panel. The panel must
    // take the room, star, name and picture from the item the room was opened with.
    auto panel = uitest::findOfClass<ShareViewShow>(*window);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->roomId, "60001");
    EXPECT_EQ(panel->userId, "20001");
    EXPECT_EQ(panel->nickName, "小鹿唱歌");
    EXPECT_EQ(panel->imgPath, item.imgPath);
    EXPECT_EQ(panel->livingType, 0);
    // The panel exists at once, but its background is checked after a second so that it has time
    // to come up.
    RunLoop::main().advance(1s);
    EXPECT_TRUE(uitest::isVisible(*panel->viewbg)) << "the chooser is up";
    room->exitRoom();
}

} // namespace
