// The room's audience page against the stand-in service: the list as the service gives it, the
// strip of actions a row unfolds into for each kind of user, the photos, the failures, and the page
// in the room's tabs.
#include "room/AudienceTabPage.h"
#include "room/AudienceView.h"
#include "room/CustomAudienceCell.h"
#include "tests/room/ServeUntil.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PhotoDisc.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/HttpResponseParseMethod.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "tools/standin/AudienceDesk.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using namespace std::chrono_literals;
using nlohmann::json;
using Names = std::vector<std::string>;

// Stands in for the room's tabs as the page's delegate and records what reaches it. Each action is
// kept as a word and the viewer's id, such as "kick 10003", so one comparison checks which call
// was made, for whom and in what order.
struct RecordingTabs : AudienceViewDelegate {
    std::vector<int> counts;
    Names actions;
    void updateAudienceNum(int count) override { counts.push_back(count); }
    void lookAudienceFile(const AudienceInfo& a) override { actions.push_back("file " + a.userid); }
    void sendGift(const AudienceInfo& a) override { actions.push_back("gift " + a.userid); }
    void sendChatMsg(const AudienceInfo& a) override { actions.push_back("chat " + a.userid); }
    void sendKickout(const AudienceInfo& a) override { actions.push_back("kick " + a.userid); }
    void sendBanspeak(const AudienceInfo& a) override { actions.push_back("ban " + a.userid); }
    void sendWarn(const AudienceInfo& a) override { actions.push_back("warn " + a.userid); }
};

// The stand-in's audience of room 60001 while nobody's chat is in it: the star, the room's admin
// (10005), the two viewers who talk in the rooms (10003, 10004) and one patron (40002).
constexpr int kAudience = 5;

// A list entry with only an id, a name and a photo; a test adds or replaces the fields it is
// about. The photo's address starts with a placeholder for the service's root, and the photo test
// sees it requested as /img/avatar/<id>.png.
json viewer(const std::string& userId, const std::string& nickname)
{
    return {{"userid", userId}, {"nickname", nickname}, {"userlogo", "${WEB_ROOT}img/avatar/" + userId + ".png"}};
}

// Holds a page of 320 by 300 points whose delegate is the recorder. A test loads the list, taps a
// row by its index, then reads the strip, the recorder or the service's requests. Tests that go
// through several cases put a new page in place of the fixture's, so no strip, message or row is
// carried over.
class AudienceViewTest : public ServiceLoopbackTest {
protected:
    void TearDown() override
    {
        // Both objects are shared by the whole process, so a login or visitor identity left here
        // would change what the next test's user may do.
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }
    // Both fields are needed: an id without the login flag does not make a user, as the test of
    // the admin mark shows.
    void logIn(const std::string& userId)
    {
        UserInfo::sharedInstance().isLogin = true;
        UserInfo::sharedInstance().userId = userId;
    }
    // Loads the room's list and waits for its reply.
    void load()
    {
        // The room's id comes first, then the star's, the same pair the room's tabs are built
        // with.
        page->updateAudienceView("60001", "20001");
        ASSERT_TRUE(serveUntil([&] { return page->legal(); }));
        // The layout is run by hand, the page before the table inside it, so that the rows have
        // their cells before a test looks at them.
        page->layoutIfNeeded();
        page->m_tableView()->layoutIfNeeded();
    }
    Names rowIds() const
    {
        Names ids;
        for (const auto& audience : page->arrAudience())
            ids.push_back(audience->userid);
        return ids;
    }
    // Selects the row through the table's delegate method rather than by a touch. Gives null when
    // the row opened nothing, since the cast of an empty content view is empty too.
    std::shared_ptr<AudienceUnfoldView> tapRow(int row)
    {
        page->tableViewDidSelectRowAtIndexPath(page->m_tableView().get(), {0, row});
        return std::dynamic_pointer_cast<AudienceUnfoldView>(page->m_tableView()->subClassContentView);
    }
    // The strip's buttons, by their tags.
    static std::vector<int> buttons(AudienceUnfoldView& strip)
    {
        // The tags stay in the order the buttons are found in the strip, so a comparison checks
        // their order as well as their presence.
        std::vector<int> tags;
        for (const auto& button : uitest::findAllOfClass<UIButton>(strip))
            tags.push_back(button->tag());
        return tags;
    }
    // Paths of the avatar pictures requested since the requests were last cleared, in order of
    // arrival. The list request and pictures in other folders are left out.
    Names avatarsFetched() const
    {
        Names paths;
        for (const auto& request : service.requests())
            if (request.path.starts_with("/img/avatar/"))
                paths.push_back(request.path);
        return paths;
    }

    // Must be declared before the page, whose initializer uses it: members are initialized in the
    // order of their declaration.
    std::shared_ptr<RecordingTabs> tabs = std::make_shared<RecordingTabs>();
    std::shared_ptr<AudienceView> page = AudienceView::initWithFrame(CGRectMake(0, 0, 320, 300), tabs);
};

TEST_F(AudienceViewTest, ThePageShowsTheRowsAndTheCountTheServiceGives)
{
    load();
    // The star comes first and the admin second; other tests rely on this order when they tap row
    // 0, 1 or 2.
    EXPECT_EQ(rowIds(), (Names{"20001", "10005", "10003", "10004", "40002"}));
    EXPECT_EQ(tabs->counts, std::vector<int>{kAudience});
    EXPECT_EQ(page->arrAudience()[1]->admin, 1);
    EXPECT_EQ(page->arrAudience()[2]->richlevel, 5);
    EXPECT_TRUE(page->loadingView()->isHidden());
    EXPECT_EQ(page->m_tableView()->visibleCells().size(), 5u);
}

// A service that counts the whole audience and lists only some of it: the page shows the rows
// it lists, the hidden viewer left out, and the service's count.
TEST_F(AudienceViewTest, HiddenViewersAreLeftOutWhileTheCountStaysTheServices)
{
    // Three viewers are listed, one of them cloaked, and the service counts 12: the page must show
    // two rows and report 12, neither 3 nor 2.
    json hidden = viewer("10077", "隐身的人");
    hidden["cloaking"] = 1;
    const json listed = json::array({viewer("20001", "小鹿唱歌"), hidden, viewer("10001", "晚风听歌")});
    service.setReply(AudienceDesk::kViewerList, {{"status", 1}, {"data", {{"count", 12}, {"list", listed}}}});
    load();
    EXPECT_EQ(rowIds(), (Names{"20001", "10001"}));
    EXPECT_EQ(tabs->counts, std::vector<int>{12});
}

TEST_F(AudienceViewTest, TheStripHoldsWhatTheUserMayDoToTheViewer)
{
    using B = AudienceUnfoldView::Button;
    // One user looking at one row. With neither a user nor a visitor identity set, nobody would be
    // known to the page, so each case sets one of the two.
    struct Case {
        const char* who;
        std::optional<std::string> user;    // logged in as, or a visitor
        std::optional<std::string> visitor; // the room's visitor identity
        int row;
        std::vector<int> buttons; // empty: the row opens nothing
        CGFloat height;
    };
    const Case cases[] = {
        // 10005 arrives as a number in the reply's admin list.
        {"admin on a viewer", "10005", {}, 2, {B::File, B::Gift, B::Chat, B::Kickout, B::Banspeak, B::Warn}, 84},
        {"admin on the star", "10005", {}, 0, {B::File, B::Gift, B::Chat, B::Kickout, B::Banspeak, B::Warn}, 84},
        {"viewer on a viewer", "10003", {}, 1, {B::File, B::Gift, B::Chat, B::Warn}, 45},
        {"viewer on his own row", "10003", {}, 2, {}, 0},
        {"admin on his own row", "10005", {}, 1, {}, 0},
        {"visitor on another", {}, "900001", 2, {B::File, B::Gift, B::Chat, B::Warn}, 45},
        {"visitor on his own identity", {}, "10003", 2, {}, 0},
    };
    for (const auto& c : cases) {
        // Clears the previous case's login first, since a visitor's case sets none of its own.
        UserInfo::sharedInstance().clear();
        if (c.user)
            logIn(*c.user);
        // Assigned even when the case has no visitor, so that the identity of an earlier case does
        // not stay.
        LiveInfo::sharedInstance().vistorId = c.visitor;
        page = AudienceView::initWithFrame(CGRectMake(0, 0, 320, 300), tabs);
        load();
        auto strip = tapRow(c.row);
        // A row that opens nothing must also leave the table scrolling. The case ends here because
        // there is no strip to look into.
        if (c.buttons.empty()) {
            EXPECT_FALSE(strip) << c.who;
            EXPECT_TRUE(page->m_tableView()->isScrollEnabled()) << c.who;
            continue;
        }
        ASSERT_TRUE(strip) << c.who;
        EXPECT_EQ(buttons(*strip), c.buttons) << c.who;
        EXPECT_EQ(strip->frame().size.height, c.height) << c.who;
        // The table is held still for as long as a strip is open.
        EXPECT_FALSE(page->m_tableView()->isScrollEnabled()) << c.who;
    }
}

TEST_F(AudienceViewTest, AnAdminMarkSetWhileNobodyIsLoggedInNeverHappens)
{
    // The service names 10005 among the room's admins, so the id alone would match; the missing
    // login has to keep the mark off.
    UserInfo::sharedInstance().userId = "10005"; // left from a session, not logged in
    load();
    EXPECT_FALSE(page->isAdmin());
}

TEST_F(AudienceViewTest, AStripButtonPassesItsViewerOnAndTheRowFoldsBack)
{
    // Logged in as the room's admin, because the strip has a Kickout button only for him.
    logIn("10005");
    load();
    auto strip = tapRow(2);
    ASSERT_TRUE(strip);
    auto cell = std::dynamic_pointer_cast<AudienceCell>(page->m_tableView()->cellForRowAtIndexPath({0, 2}));
    EXPECT_EQ(cell->arrowImg, UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/uparrow"));
    // Lets the unfolding run to its end, so that the picture shows the strip fully open and the
    // tap lands on a button in its final place.
    RunLoop::main().advance(seconds(UICustomTableView::kFoldDuration));
    ViewRenderer::renderToPNG(*page, (AppFolders::home() / "audience-unfolded.png").string());
    uitest::tap(*uitest::findByTag(*strip, AudienceUnfoldView::Kickout));
    // Checked before the clock moves on: the delegate hears of the tap at once, without waiting
    // for the row to fold back.
    EXPECT_EQ(tabs->actions, Names{"kick 10003"});
    // The strip is gone and scrolling is back once the folding time has passed, so both are
    // checked only after it.
    RunLoop::main().advance(seconds(UICustomTableView::kFoldDuration));
    EXPECT_FALSE(page->m_tableView()->subClassContentView);
    EXPECT_TRUE(page->m_tableView()->isScrollEnabled());
    // The cell is asked for again, as the table need not give the same one after folding.
    cell = std::dynamic_pointer_cast<AudienceCell>(page->m_tableView()->cellForRowAtIndexPath({0, 2}));
    EXPECT_EQ(cell->arrowImg, UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/downarrow"));
}

TEST_F(AudienceViewTest, AViewerKickedOutIsNoLongerListed)
{
    logIn("10005");
    load();
    // The plain delegate is enough here, because the test watches the service and not the
    // kickout's result.
    auto delegate = std::make_shared<HttpResponseParseResultDelegate>();
    HttpResponseParseMethod::KickoutRoom("20001", "10003", "60001", "青柠", delegate);
    // The first request is the list's, the second the kickout. Waiting for it makes sure the
    // service has heard the kickout before the list is asked for again.
    ASSERT_TRUE(serveUntil([&] { return service.requests().size() == 2; }));
    load();
    EXPECT_EQ(rowIds(), (Names{"20001", "10005", "10004", "40002"}));
    // The recorder holds the counts of both loads, 5 and then 4, so the last one is compared.
    EXPECT_EQ(tabs->counts.back(), kAudience - 1);
}

TEST_F(AudienceViewTest, InTheRoomsTabsThePageLoadsWithItsTabAndItsActionsReachTheRoom)
{
    struct Room : LiveTabViewDelegate {
        Names calls;
        void sendChatMsgToAudience(const AudienceInfo& a) override { calls.push_back("chat with " + a.nickname); }
    };
    auto room = std::make_shared<Room>();
    // This local variable hides the fixture's recorder: here the real tabs stand between the page
    // and the room.
    auto tabs = LiveTabView::initWithFrame(CGRectMake(0, 0, 320, 300), "60001", "20001", audienceTabPage(page), {});
    // The page was built with the recorder as its delegate. Without this change its count and its
    // actions would go there and never reach the tabs or the room.
    page->setDelegate(tabs);
    tabs->setDelegate(room);
    // The test does not load the list itself; choosing the tab has to do it, with the ids given to
    // the tabs.
    uitest::tap(*tabs->tabButton(LiveTabView::Audience));
    ASSERT_TRUE(serveUntil([&] { return page->legal(); }));
    EXPECT_EQ(tabs->m_audienceNumLabel()->text(), "(" + std::to_string(kAudience) + ")") << "the service's count";
    page->m_tableView()->layoutIfNeeded();
    // Nobody is logged in, and Chat is among the buttons every kind of user gets on another's row.
    // Row 2 is 10003, whose nickname the room receives.
    uitest::tap(*uitest::findByTag(*tapRow(2), AudienceUnfoldView::Chat));
    EXPECT_EQ(room->calls, Names{"chat with 青柠"});

    uitest::tap(*tabs->tabButton(LiveTabView::PublicChat)); // leaving the tab empties the page
    EXPECT_FALSE(page->legal());
    EXPECT_TRUE(page->arrAudience().empty());
}

TEST_F(AudienceViewTest, FailuresShowAMessageAndLeaveThePageEmpty)
{
    struct Case {
        const char* name;
        std::optional<json> reply;
        bool reachable;
        std::string message; // "" for none
    };
    // Only a lost network and a refusal with a text show a message. A successful reply whose list
    // is absent or is not a list leaves the page empty without a word, though it counts 2 viewers.
    const Case cases[] = {
        {"no network", {}, false, "网络不可用，请检查！"},
        {"refused", json{{"status", 0}, {"errorcode", "房间不存在"}}, true, "房间不存在"},
        {"no list", json{{"status", 1}, {"data", {{"count", 2}}}}, true, ""},
        {"list of another type", json{{"status", 1}, {"data", {{"count", 2}, {"list", "none"}}}}, true, ""},
    };
    for (const auto& c : cases) {
        // A new page for each case, so that a message shown for the one before is not found again.
        page = AudienceView::initWithFrame(CGRectMake(0, 0, 320, 300), tabs);
        // Set in both directions, since the first case's lost network would otherwise hold for the
        // cases after it.
        Reachability::setOverride(c.reachable ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        if (c.reply)
            service.setReply(AudienceDesk::kViewerList, *c.reply);
        service.clearRequests();
        page->updateAudienceView("60001", "20001");
        // Without a network there is no reply to wait for: the message must be there when the call
        // returns.
        if (c.reachable) {
            ASSERT_TRUE(serveUntil([&] { return page->loadingView()->isHidden(); })) << c.name;
        }
        auto hud = uitest::findOfClass<ProgressHUD>(*page);
        // A page without a message box counts as an empty message, which is what the last two
        // cases expect.
        EXPECT_EQ(hud ? hud->detailsLabelText() : "", c.message) << c.name;
        EXPECT_TRUE(page->arrAudience().empty()) << c.name;
        EXPECT_TRUE(page->loadingView()->isHidden()) << c.name;
    }
}

TEST_F(AudienceViewTest, APhotoIsFetchedForTheViewerCapturedAndOnlyWhileHeIsListed)
{
    // The first load lists five viewers, whose photos are due only after a delay. The second
    // replaces them with one before that time has passed.
    load();
    // The list is reloaded shorter before the photos are due.
    service.setReply(AudienceDesk::kViewerList,
                     {{"status", 1}, {"data", {{"count", 1}, {"list", json::array({viewer("10001", "晚风听歌")})}}}});
    // Forgets what the first load asked for, so that the avatars counted below are those requested
    // after it.
    service.clearRequests();
    load();
    RunLoop::main().advance(seconds(AudienceView::kPhotoDelaySeconds));
    ASSERT_TRUE(serveUntil([&] { return page->arrAudience()[0]->starPhoto != nullptr; }));
    // None of the five viewers listed first had his photo fetched, though the time set for them
    // has passed too.
    EXPECT_EQ(avatarsFetched(), Names{"/img/avatar/10001.png"});
    auto cell = std::dynamic_pointer_cast<CustomAudienceCell>(page->m_tableView()->cellForRowAtIndexPath({0, 0}));
    // The row already on screen must show the photo that arrived after it was laid out.
    EXPECT_EQ(cell->photoImg, page->arrAudience()[0]->starPhoto);
    ViewRenderer::renderToPNG(*page, (AppFolders::home() / "audience-page.png").string());
}

// A viewer's photo wider or taller than its round frame is cut to it, not squeezed: the disc in
// the middle of the stand-in's photos stays round, a third of the frame from its centre each way.
TEST_F(AudienceViewTest, APhotoNotSquareIsCutToItsFrameNotSqueezed)
{
    // One picture is 100 by 150 and the other 150 by 100, so a squeeze in either direction would
    // be noticed.
    json tall = viewer("20003", "北岛吉他"), wide = viewer("10001", "晚风听歌");
    tall["userlogo"] = "${WEB_ROOT}img/star/100x150/20003.png";
    wide["userlogo"] = "${WEB_ROOT}img/star/150x100/10001.png";
    service.setReply(AudienceDesk::kViewerList,
                     {{"status", 1}, {"data", {{"count", 2}, {"list", json::array({tall, wide})}}}});
    load();
    RunLoop::main().advance(seconds(AudienceView::kPhotoDelaySeconds));
    // The two photos may arrive in either order, so both are waited for before drawing.
    ASSERT_TRUE(serveUntil([&] {
        return page->arrAudience()[0]->starPhoto != nullptr && page->arrAudience()[1]->starPhoto != nullptr;
    }));
    keepRender(*page, "audience-photos.png");
    const auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / "audience-photos.png").string());
    ASSERT_TRUE(drawn);
    auto& table = *page->m_tableView();
    for (int row : {0, 1}) {
        SCOPED_TRACE(page->arrAudience()[row]->nickname);
        // The picture is of the whole page, so the row's place in the table is turned into the
        // page's coordinates.
        const CGRect place = table.convertRectToView(table.rectForRowAtIndexPath({0, row}), page.get());
        // The photo's round frame within its row: 11 points in, 8 down and 38 on each side.
        const CGRect frame = CGRectMake(place.origin.x + 11, place.origin.y + 8, 38, 38);
        // A third of 38 is about 12.7 points, give or take 1.5. Squeezing 150 pixels into the 38
        // points that 100 should fill would shrink the disc's reach along that side to about 8.4,
        // well outside the margin.
        for (double reach : testkit::discReach(*drawn, frame, UIScreen::mainScreen().scale()))
            EXPECT_NEAR(reach, frame.size.height / 3, 1.5);
    }
}

} // namespace

namespace {

TEST(AudienceCellTest, TheFirstRowShowsTheStarLevelAndOthersTheRichesWithinTheIconsThereAre)
{
    struct Case {
        int order;
        int32_t starLevel, richLevel;
        const char* icon;
    };
    // Row 0 ignores the rich level of 40 and takes the star level, where 36 is held to 35. Later
    // rows ignore the star level, and their rich level is kept between 0 and 32: 40 gives 32 and
    // -4 gives 0.
    const Case cases[] = {
        {0, 36, 40, "lumorastar/lumora_star_35.png"},
        {0, 7, 40, "lumorastar/lumora_star_7.png"},
        {1, 36, 40, "lumorarich/lumora_rich_32.png"},
        {2, 0, 9, "lumorarich/lumora_rich_9.png"},
        {3, 0, -4, "lumorarich/lumora_rich_0.png"},
    };
    // One cell serves all the cases, as a table reuses its cells, so each call must replace the
    // icon of the one before.
    AudienceCell cell(lumora::UITableViewCellStyleDefault, AudienceView::kCellIdentifier);
    for (const auto& c : cases) {
        auto viewer = std::make_shared<AudienceInfo>();
        viewer->starlevel = c.starLevel;
        viewer->richlevel = c.richLevel;
        cell.setAudienceCellWithOrder(c.order, viewer);
        EXPECT_EQ(cell.levelIconName(), c.icon) << c.order << " " << c.starLevel << " " << c.richLevel;
    }
}

} // namespace
