// The room's contest controls against the stand-in service: the badge, the vote button and the
// free-vote timer for each contest state, the rules dialog once per version, the vote panel,
// casting votes until they run out, and the room's vote messages.
#include "room/LiveContestControls.h"
#include "room/votes/StarVoteInfoView.h"
#include "room/votes/VoteExplainView.h"
#include "room/votes/VoteNotifications.h"
#include "tests/room/ServeUntil.h"
#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "tools/standin/AudienceDesk.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;
using Log = std::vector<std::string>;

// Puts every host call into one log as text, so that a single comparison checks the calls, their
// values and their order.
struct RecordingContestHost : LiveContestHost {
    Log calls;
    void hideVoteButton(bool hide) override { calls.push_back(hide ? "hide vote" : "show vote"); }
    void hideAllActions() override { calls.push_back("close boards"); }
    void startSendVoteAnimation() override { calls.push_back("vote animation"); }
    void updateVotesWithNumber(int32_t votes) override { calls.push_back("free votes " + std::to_string(votes)); }
    void showNotLoginView() override { calls.push_back("login"); }
};

// Builds a contest entry as the room receives it. The rank is a string while the votes are a
// number, and the interval is passed as json so that a case can use a fraction, zero or a negative
// number.
json contest(bool pendant, bool voting, json interval = 300)
{
    return {{"isShowPendant", pendant}, {"isVoteAvailable", voting}, {"matchZone", "华东赛区"},
            {"matchZoneRank", "5"},     {"votes", 120},               {"syncInterval", interval}};
}

class LiveContestControlsTest : public ServiceLoopbackTest {
protected:
    // The base class starts first. The window becomes key and visible because shown() searches its
    // tree for the dialogs. The "ShowExp" key with the app version marks the rules as already
    // shown; removing it lets each test begin as a first visit.
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->makeKeyAndVisible();
        UserDefaults::standardUserDefaults().removeObjectForKey("ShowExp" + Bundle::shortVersionString());
        star.userId = "20001";
        star.nickName = "小鹿唱歌";
    }
    // Closes whatever dialogs the test left open and gives their animations a second to finish
    // while the window is still there. The user and live info are shared objects that outlive the
    // test, so their login, votes and contest are reset before the base class shuts down.
    void TearDown() override
    {
        NotificationCenter::defaultCenter().postNotificationName(VoteNotifications::dismissWatermarkView);
        RunLoop::main().advance(seconds(1));
        UserInfo::sharedInstance().clear();
        UserInfo::sharedInstance().votes = 0;
        LiveInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().starDream.reset();
        ServiceLoopbackTest::TearDown();
    }
    // The vote test gives its free votes to this same id, "10001", so the two must stay equal.
    void logIn()
    {
        UserInfo::sharedInstance().isLogin = true;
        UserInfo::sharedInstance().userId = "10001";
        ServerInfo::sharedInstance().connectedUserId = "10001"; // whose calls the service counts
    }
    // Counts the requests of one method that have reached the service so far; each comparison adds
    // 0 or 1.
    size_t callsOf(const std::string& mtd) const
    {
        size_t count = 0;
        for (const auto& request : service.requests())
            count += fieldValue(request.fields, "mtd") == mtd;
        return count;
    }
    // Null when the window holds no view of the class, which is how the tests check that a dialog
    // is closed.
    template <class T>
    std::shared_ptr<T> shown() const
    {
        return uitest::findOfClass<T>(*window);
    }
    std::shared_ptr<UIButton> panelButton(StarVoteInfoView& panel) const
    {
        return std::dynamic_pointer_cast<UIButton>(panel.viewWithTag(StarVoteInfoView::VoteButton));
    }
    // The tag has to belong to a label, since the cast is dereferenced at once. The vote button's
    // title is read through panelButton instead.
    std::string panelText(StarVoteInfoView& panel, int tag) const
    {
        return std::dynamic_pointer_cast<UILabel>(panel.viewWithTag(tag))->text();
    }

    // The controls are built from the room, so room has to stay declared above them. They work on
    // the shared LiveInfo, through which a test can read the contest they stored.
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<RecordingContestHost> room = std::make_shared<RecordingContestHost>();
    std::shared_ptr<LiveContestControls> controls = LiveContestControls::create(LiveInfo::sharedInstance(), room);
    StarInfo star;
};

TEST_F(LiveContestControlsTest, EachContestStateShowsItsBadgeButtonAndTimer)
{
    struct Case {
        const char* name;
        json info;
        bool badge;
        Log calls;
        std::optional<double> timerSeconds; // none: no timer runs
    };
    const Case cases[] = {
        {"no contest", contest(false, true), false, {"hide vote"}, {}},
        {"voting closed", contest(true, false), true, {"hide vote"}, {}},
        {"voting open", contest(true, true), true, {"show vote", "free votes 3"}, 300},
        {"a period too short", contest(true, true, 0.01), true, {"show vote", "free votes 3"}, 1},
        // A busy timer is never made: the votes are read once.
        {"no period", contest(true, true, 0), true, {"show vote", "free votes 3"}, {}},
        {"a negative period", contest(true, true, -5), true, {"show vote", "free votes 3"}, {}},
    };
    logIn();
    // The same controls go through all the cases, so each one also has to undo the state before
    // it: "no period" must remove the 1 s timer left by "a period too short".
    for (const auto& c : cases) {
        room->calls.clear();
        controls->progressStarDreamWithInfo(c.info, star);
        // The free votes come back from the service later, so the log is compared once it has
        // reached the expected length.
        ASSERT_TRUE(serveUntil([&] { return room->calls.size() == c.calls.size(); })) << c.name;
        EXPECT_EQ(room->calls, c.calls) << c.name;
        EXPECT_EQ(!controls->voteLabel()->isHidden(), c.badge) << c.name;
        if (c.badge)
            EXPECT_EQ(controls->voteLabel()->valueLab()->text(), "120") << c.name;
        ASSERT_EQ(controls->votesTimer() != nullptr, c.timerSeconds.has_value()) << c.name;
        if (c.timerSeconds)
            EXPECT_EQ(controls->votesTimer()->timeInterval(), seconds(*c.timerSeconds)) << c.name;
    }
    // What is no contest entry changes nothing.
    room->calls.clear();
    // An array is not a contest entry, so the host hears nothing and the interval of -5 from the
    // last case stays stored.
    controls->progressStarDreamWithInfo(json::array(), star);
    EXPECT_TRUE(room->calls.empty());
    EXPECT_EQ(LiveInfo::sharedInstance().starDream->syncInterval, -5);
}

TEST_F(LiveContestControlsTest, TheTimerRefreshesTheFreeVotesUntilTheStarChanges)
{
    logIn();
    controls->progressStarDreamWithInfo(contest(true, true), star);
    // The first read comes at once, without waiting a period; the second needs the full 300 s.
    ASSERT_TRUE(serveUntil([&] { return callsOf(AudienceDesk::kSyncFreeVotes) == 1; }));
    RunLoop::main().advance(seconds(300));
    ASSERT_TRUE(serveUntil([&] { return callsOf(AudienceDesk::kSyncFreeVotes) == 2; }));
    controls->changeStarLive();
    EXPECT_TRUE(controls->voteLabel()->isHidden());
    EXPECT_EQ(room->calls.back(), "hide vote");
    // One more period passes after the star has changed. Settling lets a late request reach the
    // service, so a count still at 2 shows that the timer has stopped.
    RunLoop::main().advance(seconds(300));
    settle();
    EXPECT_EQ(callsOf(AudienceDesk::kSyncFreeVotes), 2u);
}

TEST_F(LiveContestControlsTest, AVisitorIsAskedToLogInAndSeesNoDialog)
{
    controls->progressStarDreamWithInfo(contest(true, true), star);
    // Drops the calls made for the contest itself, so that the log holds just those of the click.
    room->calls.clear();
    controls->clickVoteButton();
    EXPECT_EQ(room->calls, (Log{"close boards", "login"}));
    EXPECT_FALSE(shown<VoteExplainView>());
    EXPECT_FALSE(shown<StarVoteInfoView>());
}

TEST_F(LiveContestControlsTest, TheRulesShowOncePerVersionAndLeadToThePanel)
{
    logIn();
    controls->progressStarDreamWithInfo(contest(true, true), star);
    controls->clickVoteButton();
    auto rules = shown<VoteExplainView>();
    ASSERT_TRUE(rules);
    EXPECT_FALSE(shown<StarVoteInfoView>());
    // The fade has to finish before the picture is taken, or the dialog would be drawn half
    // transparent. The picture is for looking at; nothing is compared with it.
    RunLoop::main().advance(seconds(VoteExplainView::kFadeSeconds));
    ViewRenderer::renderScreenToPNG((AppFolders::home() / "vote-rules.png").string());
    uitest::tap(*uitest::findByText(*rules, "我知道了，进去投票"));
    // The panel is there as soon as the button is tapped, but the rules are checked as gone only
    // after the slide time.
    auto panel = shown<StarVoteInfoView>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::Title), "小鹿唱歌");
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::Rank), "第5名");
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::Votes), "120票");
    RunLoop::main().advance(seconds(StarVoteInfoView::kSlideSeconds));
    EXPECT_FALSE(shown<VoteExplainView>());
    // When the slide is over, the panel's lower edge lies on the bottom of the screen.
    EXPECT_EQ(panel->frame().origin.y, UIScreen::mainScreen().bounds().size.height - StarVoteInfoView::kHeight);

    // A tap on the dim layer closes the panel; the next tap on the button opens it directly.
    uitest::tapAt(*panel->superview(), CGPointMake(10, 10));
    RunLoop::main().advance(seconds(StarVoteInfoView::kSlideSeconds));
    EXPECT_FALSE(shown<StarVoteInfoView>());
    controls->clickVoteButton();
    // The first visit has stored the version key, so the rules are skipped this time.
    EXPECT_FALSE(shown<VoteExplainView>());
    EXPECT_TRUE(shown<StarVoteInfoView>());
}

TEST_F(LiveContestControlsTest, VotesAreCountedUntilTheyRunOutAndARefusalShowsOverTheWindow)
{
    logIn();
    service.audience().setFreeVotes("10001", 1);
    // An interval of 0 means no timer, so the votes are read once here and later changes come from
    // the test's own calls.
    controls->progressStarDreamWithInfo(contest(true, true, 0), star);
    ASSERT_TRUE(serveUntil([&] { return UserInfo::sharedInstance().votes == 1; }));
    // Marks the rules as shown for this version, so the click opens the panel directly.
    UserDefaults::standardUserDefaults().setObject("show", "ShowExp" + Bundle::shortVersionString());
    controls->clickVoteButton();
    auto panel = shown<StarVoteInfoView>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::FreeVotes), "你现在可以投1票");

    room->calls.clear();
    uitest::tap(*panelButton(*panel));
    // Two calls are expected for one vote: the animation, then the new number, 1 - 1 = 0.
    ASSERT_TRUE(serveUntil([&] { return room->calls.size() == 2; }));
    EXPECT_EQ(room->calls, (Log{"vote animation", "free votes 0"}));
    // The panel stays open and its button rests until votes accumulate again.
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::FreeVotes), "你现在可以投0票");
    EXPECT_EQ(panelButton(*panel)->titleForState(UIControlStateNormal), "免费票正在积累中");
    EXPECT_FALSE(panelButton(*panel)->isUserInteractionEnabled());

    // Called directly because the resting button takes no touches. With no votes left the service
    // refuses, and its message is shown.
    controls->AsyncSendVote();
    ASSERT_TRUE(serveUntil([&] { return shown<ProgressHUD>() != nullptr; }));
    EXPECT_EQ(shown<ProgressHUD>()->detailsLabelText(), AudienceDesk::kNoFreeVotes);
    // The message hangs on the window itself and not on the open panel.
    EXPECT_EQ(shown<ProgressHUD>()->superview(), window.get());

    service.audience().setFreeVotes("10001", 2);
    // Setting votes on the service changes nothing here until they are read again; that read wakes
    // the button.
    controls->AsyncGetVotes();
    ASSERT_TRUE(serveUntil([&] { return panelButton(*panel)->isUserInteractionEnabled(); }));
    EXPECT_EQ(panelButton(*panel)->titleForState(UIControlStateNormal), "投  票");
    ViewRenderer::renderToPNG(*panel, (AppFolders::home() / "vote-panel.png").string());
}

TEST_F(LiveContestControlsTest, AVoteMessageUpdatesBadgeAndPanelAndLeavingClosesTheDialogs)
{
    logIn();
    // Voting is closed, yet the click handler still opens the panel, which shows the standings.
    controls->progressStarDreamWithInfo(contest(true, false), star);
    UserDefaults::standardUserDefaults().setObject("show", "ShowExp" + Bundle::shortVersionString());
    controls->clickVoteButton();
    auto panel = shown<StarVoteInfoView>();
    ASSERT_TRUE(panel);
    // Put up beside the panel, so that one notification has two dialogs to close.
    VoteExplainView::init()->show();

    // One message has to reach both places that show the number, the badge and the open panel. The
    // rank is shown in the panel.
    controls->updateContestVotes(12345, "2");
    EXPECT_EQ(controls->voteLabel()->valueLab()->text(), "12345");
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::Votes), "12345票");
    EXPECT_EQ(panelText(*panel, StarVoteInfoView::Rank), "第2名");

    NotificationCenter::defaultCenter().postNotificationName(VoteNotifications::dismissWatermarkView);
    RunLoop::main().advance(seconds(StarVoteInfoView::kSlideSeconds));
    EXPECT_FALSE(shown<StarVoteInfoView>());
    EXPECT_FALSE(shown<VoteExplainView>());
}

TEST(VoteLabelTest, TheBadgeIsAsWideAsItsNumberAndShowsNothingBelowZero)
{
    auto badge = VoteLabel::initWithFrame(CGRectMake(10, 40, 20, 20));
    // A negative number is shown as "0".
    badge->setVoteValue(-3);
    EXPECT_EQ(badge->valueLab()->text(), "0");
    badge->setVoteValue(12345);
    // Measures with the font size and height the badge is expected to use, so the test holds
    // whatever width the installed font gives.
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(12);
    style.constraint = CGSizeMake(300, 20);
    const CGFloat text = TextLayout::measure("12345", style).width;
    // The number starts 20 points in and gets 5 points of slack, so the badge is 20 + text + 5
    // wide. A text 35 wide gives a label of 40 and a badge of 60, and the badge's origin stays
    // where it was.
    EXPECT_EQ(badge->valueLab()->frame(), CGRectMake(20, 0, text + 5, 20));
    EXPECT_EQ(badge->frame(), CGRectMake(10, 40, text + 25, 20));
}

} // namespace
