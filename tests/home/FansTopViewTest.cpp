/*
 * Checks the fans ranking against a loopback service: which call a tab sends, when it goes out and
 * which answer ends up in the table. A test drives the view, moves the main run loop's clock past
 * the request delay, then waits for the row count to match. The clock has to move before that
 * wait, because the request does not exist until the delay has run.
 */
#include "home/FansTopCell.h"
#include "home/FansTopView.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/ServiceCalls.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using namespace lumora;

struct FansTopViewTest : ServiceLoopbackTest {
    std::shared_ptr<FansTopView> panel = FansTopView::initWithFrame(CGRectMake(0, 0, 320, 300));

    bool rowsShown(size_t count)
    {
        return waitFor([&] { return panel->m_tableView->numberOfRowsInSection(0) == int(count); });
    }
    // The cast gives null for a cell of another class and callers dereference the result, so wait
    // with rowsShown() first.
    std::shared_ptr<FansTopCell> cell(int row)
    {
        panel->m_tableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<FansTopCell>(panel->m_tableView->cellForRowAtIndexPath({0, row}));
    }
    // The room enters the fans page: the request follows 0.2 s later.
    void enter(const std::string& starId)
    {
        panel->updateFansTopView(starId);
        RunLoop::main().advance(seconds(FansTopView::kRequestDelay));
    }
};

TEST_F(FansTopViewTest, ShowsTheFirstFiveFansOfTheStarsShow)
{
    panel->updateFansTopView("20001");
    EXPECT_FALSE(panel->m_aivLoadingView->isHidden());
    // 0.19 s stops just short of the 0.2 s delay; the next 0.01 s completes it and sends the
    // request.
    RunLoop::main().advance(seconds(0.19));
    EXPECT_TRUE(service.requests().empty());
    RunLoop::main().advance(seconds(0.01));
    ASSERT_TRUE(rowsShown(5)); // of the 8 the service sends
    EXPECT_TRUE(panel->m_aivLoadingView->isHidden());
    auto calls = serviceCalls(service);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mtd, "MobileService.FansService.getLiveFans");
    EXPECT_EQ(calls[0].args, (nlohmann::json{{"userId", "20001"}}));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(cell(row)->orderLabel->text(), std::to_string(row + 1));
    ViewRenderer::renderToPNG(*panel, (AppFolders::home() / "fans-this-show.png").string());
}

TEST_F(FansTopViewTest, ATabChangeEmptiesTheListAndAsksForThatList)
{
    enter("20001");
    ASSERT_TRUE(rowsShown(5));
    panel->actionTheField(nullptr); // already chosen
    settle();
    EXPECT_EQ(service.requests().size(), 1u);

    panel->actionTheSuper(nullptr);
    // Checked before the run loop moves: the tab handler itself empties the rows and brings the
    // cover back.
    EXPECT_EQ(panel->m_tableView->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(panel->m_aivLoadingView->isHidden());
    ASSERT_TRUE(rowsShown(5));
    EXPECT_EQ(serviceCalls(service).back().mtd, "MobileService.FansService.getSuperFans");
    // 10万 is 100000, so the second and third rows sit at the point where the text changes from 万
    // with a plus to plain digits.
    const char* totals[] = {"123万+", "10万+", "100000", "99999", "5200"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(cell(row)->startotal->text(), totals[row]);
    ViewRenderer::renderToPNG(*panel, (AppFolders::home() / "fans-super.png").string());

    // The chosen tab survives leaving the page and coming back.
    panel->clearTableView();
    enter("20001");
    ASSERT_TRUE(rowsShown(5));
    EXPECT_EQ(serviceCalls(service).back().mtd, "MobileService.FansService.getSuperFans");
}

// The room may enter the page again before it emptied the list: the answer replaces the rows.
TEST_F(FansTopViewTest, AnAnswerReplacesTheRowsInsteadOfAddingToThem)
{
    enter("20001");
    ASSERT_TRUE(rowsShown(5));
    enter("20001");
    // Five rows are already there, so the row count cannot show that the second answer came.
    // Appending would give 10.
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait));
    settle();
    EXPECT_EQ(panel->m_tableView->numberOfRowsInSection(0), 5);
}

TEST_F(FansTopViewTest, AnEarlierTabsAnswerArrivingLastIsDropped)
{
    // The filter matches the first tab's method, so the 30-day request is answered while this one
    // waits.
    HeldReplies held(service, HeldReplies::method("MobileService.FansService.getLiveFans"));
    enter("20001");
    ASSERT_TRUE(held.waitUntilHeld());
    panel->actionThe30Days(nullptr);
    ASSERT_TRUE(rowsShown(3));
    const auto monthsFirst = panel->arrFans[0].senderId;
    held.release();
    settle();
    EXPECT_EQ(panel->m_tableView->numberOfRowsInSection(0), 3);
    EXPECT_EQ(panel->arrFans[0].senderId, monthsFirst);
}

TEST_F(FansTopViewTest, WithoutNetworkTheCoverGoesAndNothingIsAsked)
{
    // Must be in place before enter() runs the delayed request.
    Reachability::setOverride(NetworkStatus::NotReachable);
    enter("20001");
    EXPECT_TRUE(panel->m_aivLoadingView->isHidden());
    settle();
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
