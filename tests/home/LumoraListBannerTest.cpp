/*
 * Exercises the home list's banner and its push notice bar, from paging and dots to drags, taps
 * and stored notices. Tests set the service's banner reply, build a bare list or a whole home in
 * the root drawer, then advance the run loop past the request delay so that banner and stars load.
 * From there they move the clock for automatic page turns, or use simulated fingers, and read the
 * list's own fields. Notices travel through user defaults, which a list reads when it is built and
 * again when the notification is posted.
 */
#include "home/LumoraListView.h"

#include "home/LumoraViewController.h"
#include "home/PushPayload.h"
#include "tests/home/HomeLoopback.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/LiveViewController.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LumoraAppDelegate.h"
#include "shell/ui/InAppBrowser.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using json = nlohmann::json;

class LumoraListBannerTest : public HomeLoopbackTest {
protected:
    // A bare list in the host's view, without the drawer and its gestures. The caller sets the
    // banner reply first and then advances the clock, since the list sends its requests after a
    // delay.
    std::shared_ptr<LumoraListView> makeHomeList()
    {
        auto list = LumoraListView::initWithFrame(CGRectMake(0, 0, 320, 455), "lumorabanner", {});
        host->view()->addSubview(list);
        return list;
    }
    // Builds a service reply with ids and pictures numbered from 0, so focuses(4) gives 0 to 3.
    // The items carry no userId; a test that expects a tap to open a user page adds one.
    static json focuses(int count)
    {
        json items = json::array();
        for (int i = 0; i < count; ++i)
            items.push_back({{"focusId", std::to_string(i)}, {"image", "banner/" + std::to_string(i) + ".png"},
                             {"roomId", "0"}, {"type", "1"}});
        return {{"status", 1}, {"data", {{"focuses", items}}}};
    }
    // Storing alone reaches lists built afterwards. A list that already exists also needs
    // kReceiveIOSPushMessage posted.
    static void storeNotice(const json& payload)
    {
        UserDefaults::standardUserDefaults().setObject(payload, kIOSLatestMessage);
    }
    // A new home screen in the root drawer, as the app starts it, its banner of `banner` loaded.
    std::shared_ptr<LumoraListView> showHomeInDrawer(const json& banner)
    {
        // Set before the home is built, so that its first banner request already gets this reply.
        service.setReply("MobileService.IndexService.getIndexInfo", banner);
        UserDefaults::standardUserDefaults().setBool(true, "hadLiveRoom_signinFirstBoot");  // no hint over it
        app = std::make_shared<LumoraAppDelegate>();
        app->window = window;
        drawer = app->createMMDrawerController();
        window->setRootViewController(drawer);
        home = std::dynamic_pointer_cast<LumoraViewController>(app->valueForKey("lumoraViewController"));
        auto list = home ? home->mainPageView.lock() : nullptr;
        // 81 stars are a full first page. Null tells the caller that the home was not built or did
        // not load in time.
        if (!list || !advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }))
            return nullptr;
        return list;
    }

    // Members, so that app, drawer and home outlive showHomeInDrawer(); the list itself is reached
    // through a weak pointer. A second call replaces them, which gives the next case a fresh home.
    std::shared_ptr<LumoraAppDelegate> app;
    std::shared_ptr<LMDrawerController> drawer;
    std::shared_ptr<LumoraViewController> home;
};

TEST(PushPayload, TheBarShowsTheAlertTextOrItsBodyAndNothingElse)
{
    struct Case {
        json payload;
        const char* text;
    };
    // The first two cases give text, from a plain string and from an object's body. The rest have
    // a wrong type at some depth: body is 7, alert is 42, aps is a string, the payload is an
    // array. Each of those gives an empty string.
    const Case cases[] = {
        {{{"aps", {{"alert", "小鹿开播啦"}}}}, "小鹿开播啦"},
        {{{"aps", {{"alert", {{"title", "开播"}, {"body", "晚风开播啦"}}}}}}, "晚风开播啦"},
        {{{"aps", {{"alert", {{"body", 7}}}}}}, ""},
        {{{"aps", {{"alert", 42}}}}, ""},
        {{{"aps", "alert"}}, ""},
        {json::array(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PushPayload::alertText(c.payload), c.text) << c.payload.dump();
}

TEST_F(LumoraListBannerTest, FourItemsRunBackAndForthWithDotsEndingAt300)
{
    service.setReply("MobileService.IndexService.getIndexInfo", focuses(4));
    auto list = makeHomeList();
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }));
    ASSERT_EQ(list->marqueeImgCount, 4);
    std::vector<CGFloat> dots;
    for (const auto& dot : list->arrMarqueeProgressImgView)
        dots.push_back(dot->frame().origin.x);
    // The dots are 12 points apart: 259 + 3 x 12 = 295.
    EXPECT_EQ(dots, (std::vector<CGFloat>{259, 271, 283, 295}));
    std::vector<int> pages;
    for (int tick = 0; tick < 8; ++tick) {
        RunLoop::main().advance(seconds(LumoraListView::kMarqueeSeconds));
        pages.push_back(list->curSelMarqueeIndex);
    }
    // The index turns round at both ends without showing an end page twice. Four pages make a
    // cycle of six ticks, so ticks 7 and 8 repeat 1 and 2.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));

    // A drag to another page holds the next automatic move back.
    RunLoop::main().advance(seconds(3));
    // The last tick left the index at 2, so setting the offset to 0 is a real change of page, as a
    // drag would make it.
    list->m_scrollView->setContentOffset(CGPointMake(0, 0));
    EXPECT_EQ(list->curSelMarqueeIndex, 0);
    // 3 s + 2 s complete the interval since the last tick, yet that tick must not move the page.
    // The one 5 s later goes from 0 to 1.
    RunLoop::main().advance(seconds(2));
    EXPECT_EQ(list->curSelMarqueeIndex, 0) << "the tick 2 s after the drag is skipped";
    RunLoop::main().advance(seconds(5));
    EXPECT_EQ(list->curSelMarqueeIndex, 1);

    // The test still holds the list, so it is the removal that ends the timer and not the
    // destructor.
    list->removeFromSuperview();
    EXPECT_FALSE(list->timer) << "a list that left its tab stops its banner";
}

// A sideways drag turns the banner's page without sliding it up or down, and leaves the list
// where it is; a tap on a picture still opens what it shows.
TEST_F(LumoraListBannerTest, ASidewaysDragTurnsThePageAndATapStillOpensIt)
{
    json reply = focuses(4);
    // Gives the second picture a star, so that the tap at the end has a user page to open.
    reply["data"]["focuses"][1]["userId"] = "20001";
    service.setReply("MobileService.IndexService.getIndexInfo", reply);
    auto list = makeHomeList();
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }));
    auto& banner = *list->m_scrollView;
    uitest::Finger finger(banner, {250, 60});
    // 100 points left and 20 down: the banner follows the 100 and ignores the 20.
    finger.move({150, 80});
    EXPECT_EQ(banner.contentOffset(), CGPointMake(100, 0));
    // The finger is now 210 points left of its start, more than half of the 320-point page, so
    // lifting it completes the turn.
    finger.move({40, 90});
    finger.lift();
    EXPECT_EQ(banner.contentOffset(), CGPointMake(320, 0));
    EXPECT_EQ(list->curSelMarqueeIndex, 1);
    // The finger also went 30 points down in total; the list around the banner must not have taken
    // that as a scroll or a pull to refresh.
    EXPECT_EQ(list->m_quiltView->contentOffset(), CGPointMake(0, 0));
    EXPECT_FALSE(list->reloading);

    uitest::tap(*list->arrMarqueeImgView[1]);
    EXPECT_TRUE(presented()) << "the user page of the star it shows";
}

// A hand's drag wobbles as it lands: the banner and the list wait a few points before taking it,
// then give it to the way it went more. A wobble that ends where it began is still a tap. The
// home after the drag that went one point down first is HomeBannerTurnedOffLevel.png.
TEST_F(LumoraListBannerTest, ADragGoesToTheWayItWentMoreAfterItsFirstPoints)
{
    struct Case {
        const char* name;
        std::vector<CGPoint> path;  // from (250, 60) on the banner, then lifted
        int page;
        bool pulled, opened;
    };
    // The first step alone must not decide. In the second case it is 1 down and 0 aside, but the
    // next point is 100 left against 2 down, so the banner turns. In the third it is 1 aside, then
    // 10 left against 90 down, so the list is pulled. The wobble ends 3 points off in both
    // directions and still counts as a tap.
    const Case cases[] = {
        {"level", {{150, 60}, {40, 60}}, 1, false, false},
        {"one point down first", {{250, 61}, {150, 62}, {40, 63}}, 1, false, false},
        {"one point aside first, then down", {{249, 60}, {240, 150}, {230, 330}}, 0, true, false},
        {"a wobble", {{251, 61}, {247, 63}}, 0, false, true},
    };
    json reply = focuses(4);
    reply["data"]["focuses"][0]["userId"] = "20001";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so that a refresh or an opened page from the case before does
        // not carry over.
        auto list = showHomeInDrawer(reply);
        ASSERT_TRUE(list);
        uitest::Finger finger(*list->m_scrollView, {250, 60});
        for (const CGPoint& to : c.path)
            finger.move(to);
        finger.lift();
        EXPECT_EQ(list->m_scrollView->contentOffset(), CGPointMake(320 * c.page, 0));
        EXPECT_EQ(list->curSelMarqueeIndex, c.page);
        EXPECT_EQ(list->reloading, c.pulled);
        EXPECT_EQ(home->presentedViewController() != nullptr, c.opened);
        EXPECT_EQ(drawer->openSide(), DrawerSide::None);
        // Compares pointers, which works because c refers to the array's own element; a copied
        // string would not match.
        if (c.name == cases[1].name) {
            window->layoutIfNeeded();
            RunLoop::main().advance(seconds(1));  // the cells' fades end
            // The second spent on the fades is shorter than the banner's interval, so the picture
            // still shows the page the drag chose.
            EXPECT_EQ(list->curSelMarqueeIndex, 1);
            keepScreenRender("HomeBannerTurnedOffLevel.png");
        }
    }
}

// A drag to the right on the banner turns it back while it can; on its first page, or elsewhere
// on the home, it opens the left menu.
TEST_F(LumoraListBannerTest, ARightDragOnTheBannerTurnsItBackWhileItCanElseItOpensTheMenu)
{
    auto list = showHomeInDrawer(focuses(4));
    ASSERT_TRUE(list);
    auto& banner = *list->m_scrollView;
    // The drags below are given in the list's coordinates, so the banner's middle is converted to
    // them.
    const CGFloat bannerY = banner.convertRectToView(banner.bounds(), list->m_quiltView.get()).midY();

    struct Case {
        const char* name;
        int page;
        CGFloat y;  // in the list
        int endPage;
        DrawerSide open;
    };
    // The names count pages from 1, the page fields from 0. The same rightward drag turns page 1
    // back to 0, but on page 0 there is nothing to turn back to and the drawer takes it. Below the
    // banner the drawer takes it whatever the page, which stays as it was.
    const Case cases[] = {
        {"on the banner at page 2", 1, bannerY, 0, DrawerSide::None},
        {"on the banner at page 1", 0, bannerY, 0, DrawerSide::Left},
        {"below the banner", 1, bannerY + 150, 1, DrawerSide::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the menu open, so each starts from a closed drawer.
        drawer->closeDrawerAnimated(false);
        banner.setContentOffset(CGPointMake(320 * c.page, 0));
        // 200 points right against 4 down, so the drag is clearly sideways.
        uitest::drag(*list->m_quiltView, {60, c.y}, {260, c.y + 4}, 8, 0.02);
        RunLoop::main().advance(seconds(0.5));
        EXPECT_EQ(banner.contentOffset(), CGPointMake(320 * c.endPage, 0));
        EXPECT_EQ(list->curSelMarqueeIndex, c.endPage);
        EXPECT_EQ(drawer->openSide(), c.open);
        EXPECT_DOUBLE_EQ(drawer->openFraction(), c.open == DrawerSide::None ? 0 : 1);
    }
}

TEST_F(LumoraListBannerTest, OneItemHasNoDotsAndDoesNotMove)
{
    service.setReply("MobileService.IndexService.getIndexInfo", focuses(1));
    auto list = makeHomeList();
    // The banner is asked before the stars, so once 81 stars are in, its single item has been
    // handled as well.
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }));
    EXPECT_EQ(list->marqueeImgCount, 1);
    EXPECT_TRUE(list->arrMarqueeProgressImgView.empty());
    EXPECT_FALSE(list->timer);
}

TEST_F(LumoraListBannerTest, ANoticeGrowsTheHeaderAndClosingItDropsTheNotice)
{
    auto list = makeHomeList();
    EXPECT_EQ(list->m_containerView->frame().size.height, LumoraListView::kHeaderHeight);
    EXPECT_FALSE(list->iosPushView);

    // The ids are numbers here, while the room's item holds them as strings, as the checks after
    // the tap show.
    storeNotice({{"aps", {{"alert", {{"body", "晚风开播啦"}}}}}, {"msgType", 1}, {"dataId", 60002}, {"starId", 20002}});
    NotificationCenter::defaultCenter().postNotificationName(kReceiveIOSPushMessage);
    ASSERT_TRUE(list->iosPushView);
    EXPECT_EQ(list->m_containerView->frame().size.height, LumoraListView::kHeaderWithPushHeight);
    // The banner moves down by 27 points to make room for the bar above it.
    EXPECT_EQ(list->m_scrollView->frame().origin.y, 27);
    EXPECT_TRUE(uitest::findByText(*list->iosPushView, "晚风开播啦"));

    list->pushViewTap(nullptr);
    auto room = std::dynamic_pointer_cast<LiveViewController>(presented());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->curItem().roomId, "60002");
    EXPECT_EQ(room->curItem().userId, "20002");
    EXPECT_TRUE(UserDefaults::standardUserDefaults().objectForKey(kIOSLatestMessage)) << "a tap keeps the notice";

    // Closing is what deletes the stored notice, and the header returns to its old height.
    list->actionClosePushMsg(nullptr);
    EXPECT_FALSE(list->iosPushView);
    EXPECT_EQ(list->m_containerView->frame().size.height, LumoraListView::kHeaderHeight);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(kIOSLatestMessage));
    EXPECT_FALSE(makeHomeList()->iosPushView) << "a list built later shows no bar";
}

TEST_F(LumoraListBannerTest, ANoticeStoredAtLaunchShowsWhateverItsAlertIs)
{
    // The alert object has no body, so its text is empty, but the bar must still appear. No
    // notification is posted: the list finds the notice while it is being built.
    storeNotice({{"aps", {{"alert", {{"loc-key", "START"}}}}}, {"msgType", 2}, {"dataId", 60001}});
    auto list = makeHomeList();
    ASSERT_TRUE(list->iosPushView);
    EXPECT_EQ(list->m_containerView->frame().size.height, LumoraListView::kHeaderWithPushHeight);
    auto label = uitest::findOfClass<UILabel>(*list->iosPushView);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "");
    list->pushViewTap(nullptr);
    EXPECT_FALSE(presented()) << "only room notices open a room";
}

// A push names a room by its number; an address in its fields opens nothing, a web page least.
TEST_F(LumoraListBannerTest, ANoticeNamingAnAddressOpensNothing)
{
    // Every web page the list would open is seen here, whether or not a browser could show it.
    struct PagesAskedFor {
        // Shared with the installed maker, which keeps its own pointer to the vector.
        std::shared_ptr<std::vector<std::string>> urls = std::make_shared<std::vector<std::string>>();
        PagesAskedFor()
        {
            InAppBrowser::install([urls = urls](const std::string& url) {
                urls->push_back(url);
                return std::make_shared<UIViewController>();
            });
        }
        // Takes the recording maker out again however the test ends, so that later tests do not
        // get it.
        ~PagesAskedFor() { InAppBrowser::install({}); }
    } pages;
    auto list = makeHomeList();
    for (const char* address : {"file:///etc/passwd", "data:text/html,<b>x</b>", "javascript:alert(1)",
                                "http://127.0.0.1/page"}) {
        SCOPED_TRACE(address);
        // msgType 1 takes the path that opens a room, and starId is a usable number, so the
        // address in dataId is what must stop it.
        storeNotice({{"aps", {{"alert", address}}}, {"msgType", 1}, {"dataId", address}, {"starId", 20002}, {"url", address}});
        NotificationCenter::defaultCenter().postNotificationName(kReceiveIOSPushMessage);
        list->pushViewTap(nullptr);
        EXPECT_FALSE(presented());
    }
    EXPECT_TRUE(pages.urls->empty()) << testing::PrintToString(*pages.urls);
}

} // namespace
