/*
 * Runs the week rank page against a loopback service and checks its layout, its requests and how
 * it closes. The fixture presents the page over a plain root controller in a real window, so
 * closing shows as that controller having nothing presented. A test sets the service's reply
 * first, then opens the page and waits for the views that the answers bring.
 */
#include "home/WeekRankViewController.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ServiceCalls.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

namespace {

using namespace lumora;

struct WeekRankViewControllerTest : ServiceLoopbackTest {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> room = std::make_shared<UIViewController>();
    std::shared_ptr<WeekRankViewController> page;
    // GoogleTest builds a new fixture for each test, so the count starts at zero every time.
    int giftPanelsAsked = 0;

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(room);
        window->makeKeyAndVisible();
        NotificationCenter::defaultCenter().addObserver(this, [this](const Notification&) { ++giftPanelsAsked; },
                                                        GiftShopShouldShowNotification);
    }
    void TearDown() override
    {
        // The observer's block captures this fixture, so it has to go before the fixture is
        // destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        ServiceLoopbackTest::TearDown();
    }
    // Call before open(), which already runs the main loop and may let the page ask for the note.
    void setNote(const std::string& note)
    {
        service.setReply("MobileService.UserService.getUserTotalInfo",
                         {{"status", 1}, {"data", {{"weekGiftChartStringCur", note}}}});
    }
    void open(const std::string& starId)
    {
        page = std::make_shared<WeekRankViewController>(starId);
        room->presentViewController(page, true);
        // Gives the animated presentation time to finish; replies may still be outstanding, hence
        // the waitFor in the tests.
        RunLoop::main().advance(seconds(0.5));
    }
    std::vector<std::shared_ptr<GiftRankView>> tiles() { return uitest::findAllOfClass<GiftRankView>(*page->view()); }
};

TEST_F(WeekRankViewControllerTest, ThreePlacesMakeTwoRowsOfTilesUnderTheNote)
{
    setNote("  本周礼物</br>排名\n ");
    open("20002"); // holds three places
    // Fatal on failure, because the checks below index three tiles.
    ASSERT_TRUE(waitFor([&] { return tiles().size() == 3; }));
    // The outer spaces and newline are gone, and the break tag has become two spaces.
    EXPECT_EQ(page->m_textView->text(), "本周礼物  排名");
    const CGRect note = page->m_textView->frame();
    const CGFloat bottom = note.origin.y + note.size.height;
    const auto all = tiles();
    EXPECT_NEAR(all[0]->frame().origin.x, 13.33, 0.01);
    EXPECT_NEAR(all[1]->frame().origin.x, 166.67, 0.01);
    EXPECT_EQ(all[0]->frame().origin.y, all[1]->frame().origin.y);
    EXPECT_NEAR(all[2]->frame().origin.x, 13.33, 0.01);
    // With a note ending at 100, the third tile starts at 184 and the content is 284 high.
    EXPECT_EQ(all[2]->frame().origin.y, bottom + 72 + 12);
    EXPECT_EQ(page->m_scrollView->contentSize().height, bottom + 24 + 160);
    // The second tile reads place 4, so the label follows the service's rank and not the tile's
    // index.
    EXPECT_EQ(all[1]->rankLabel->text(), "第4名");
    auto calls = serviceCalls(service);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (nlohmann::json{{"userId", "20002"}, {"photoCount", "0"}}));
    EXPECT_EQ(calls[1].args, (nlohmann::json{{"userId", "20002"}, {"page", "1"}, {"pageSize", "100"}}));
    ViewRenderer::renderToPNG(*page->view(), (AppFolders::home() / "week-rank.png").string());
}

TEST_F(WeekRankViewControllerTest, AStarWithoutPlacesInvitesAGiftAndTheTapOpensThePanelAfterClosing)
{
    setNote("");
    open("20000");
    ASSERT_TRUE(waitFor([&] { return page->m_invitation != nullptr; }));
    EXPECT_TRUE(tiles().empty());
    ViewRenderer::renderToPNG(*page->view(), (AppFolders::home() / "week-rank-none.png").string());
    uitest::tap(*page->m_invitation);
    // Still zero right after the tap: the notification comes only while the loop runs on and the
    // page closes.
    EXPECT_EQ(giftPanelsAsked, 0);
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(giftPanelsAsked, 1);
    EXPECT_EQ(room->presentedViewController(), nullptr);
}

TEST_F(WeekRankViewControllerTest, TheBackButtonClosesWithoutTheGiftPanel)
{
    setNote("");
    open("20001");
    ASSERT_TRUE(waitFor([&] { return tiles().size() == 2; }));
    page->leftDrawerButtonPress(nullptr);
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(room->presentedViewController(), nullptr);
    EXPECT_EQ(giftPanelsAsked, 0);
}

// A refused first call shows the service's text and asks for nothing more.
TEST_F(WeekRankViewControllerTest, AFailedFirstCallAsksForNoRankListAndLeavesTheLoadToTheNextAppearance)
{
    service.setReply("MobileService.UserService.getUserTotalInfo", {{"status", 0}, {"errorcode", "用户不存在"}});
    open("20002");
    ASSERT_TRUE(waitFor([&] { return uitest::findByText(*page->view(), "用户不存在") != nullptr; }));
    // Leaves time for a wrongly sent second request to arrive before the calls are counted.
    settle();
    EXPECT_EQ(serviceCalls(service).size(), 1u);
    EXPECT_FALSE(page->isRquestData);
    EXPECT_TRUE(page->m_scrollView->isHidden());
}

} // namespace
