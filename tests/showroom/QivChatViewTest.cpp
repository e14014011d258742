// The show room's chat area against the stand-in service: paging between the chat page and the
// fans ranking, and the ranking's rows.
#include "showroom/QivChatView.h"
#include "showroom/QivFansRankCell.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PhotoDisc.h"
#include "tests/testkit/ServiceCalls.h"

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/testing/ViewQuery.h"

namespace {

using namespace lumora;
using namespace std::chrono_literals;

// Keeps every page change in order, so a missing or repeated one shows. Page 0 is the chat and
// page 1 the fans ranking.
struct PageChanges : QivChatViewDelegate {
    std::vector<int> pages;
    void QivChatViewDidChangePageAtIndex(QivChatView*, int index) override { pages.push_back(index); }
};

// The area is 320 wide, so one page is 320 and the tabs change at an offset of 160. Scrolling is
// done by setting the offset; the requests and page changes follow from that.
struct QivChatViewTest : ServiceLoopbackTest {
    std::shared_ptr<QivChatView> area = QivChatView::initWithFrame(CGRectMake(0, 180, 320, 388));
    std::shared_ptr<PageChanges> delegate = std::make_shared<PageChanges>();

    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        area->setDelegate(delegate);
    }
    void scrollTo(CGFloat x) { area->containerView()->setContentOffset(CGPointMake(x, 0)); }
    bool rowsShown(int count)
    {
        // Waits for the row count, since the rows come with the service's answer.
        return waitFor([&] { return area->rankTableView()->numberOfRowsInSection(0) == count; });
    }
    std::shared_ptr<QivFansRankCell> cell(int row)
    {
        // A table has cells only for rows it has laid out, so the layout is forced first. The
        // result is null for a row out of sight.
        area->rankTableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<QivFansRankCell>(area->rankTableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(QivChatViewTest, CrossingHalfAPageSwitchesTabsAndAsksForTheStarsFans)
{
    area->updateStartId("20004");
    scrollTo(127); // less than half: nothing changes
    EXPECT_TRUE(delegate->pages.empty());
    // One point past the half, 160, is enough.
    scrollTo(161);
    EXPECT_EQ(delegate->pages, std::vector<int>{1});
    ASSERT_TRUE(rowsShown(8));
    auto calls = serviceCalls(service);
    // Naming the star and switching pages make one request together, not one each.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mtd, "MobileService.FansService.getLiveFans");
    EXPECT_EQ(calls[0].args, (nlohmann::json{{"userId", "20004"}}));
    // Time for the tab marker to finish moving.
    RunLoop::main().advance(1s);
    EXPECT_TRUE(area->fansRankBtn()->isSelected());
    EXPECT_FALSE(area->chatBtn()->isSelected());
    // The second tab reaches from 160 to 320, so its middle is 240; 7 less puts the marker's
    // centre there.
    EXPECT_EQ(area->triangleView()->frame().origin.x, 240 - 7);

    // The first three rows wear medals; the fourth shows its number.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell(row)->rankImageName(), "VARuz_ADA_Vavazu.bundle/lumoraqiv/fans_rank_0" + std::to_string(row + 1));
    EXPECT_EQ(cell(3)->rankImageName(), "");
    EXPECT_EQ(cell(3)->rowNumber(), "4");
    // A fan without a nickname shows an empty name.
    EXPECT_EQ(cell(0)->fansName(), area->fansList()[0].nickName.value_or(""));

    scrollTo(0);
    EXPECT_EQ(delegate->pages, (std::vector<int>{1, 0}));
    // Arriving again starts from an empty table.
    scrollTo(320);
    // The eight old rows are gone at once, before the new answer is in.
    EXPECT_EQ(area->rankTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(rowsShown(8));
}

TEST_F(QivChatViewTest, WithoutAStarTheFansPageAsksForNothing)
{
    scrollTo(320);
    EXPECT_EQ(area->curPageNumber(), 1);
    // A request that should not be made can only be ruled out after it has had time to arrive.
    settle();
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(QivChatViewTest, OverlappingRequestsListEachFanOnce)
{
    area->startAsyncRequestData("20004");
    area->startAsyncRequestData("20004");
    // Both requests must have reached the service, or the overlap would not be tested.
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait));
    ASSERT_TRUE(rowsShown(8));
    // The rows may come from the first answer alone; the second gets time to do its worst.
    // Appending it would make 16 fans.
    settle();
    EXPECT_EQ(area->fansList().size(), 8u);
}

TEST_F(QivChatViewTest, AFailedRankingSaysWhyAndLeavesTheTableEmpty)
{
    service.setReply("MobileService.FansService.getLiveFans", nlohmann::json::parse(R"({"status":0,"errorcode":"服务繁忙"})"));
    area->startAsyncRequestData("20004");
    // The message is looked for by its class inside the area, since the area offers no getter for
    // it here.
    ASSERT_TRUE(waitFor([&] { return uitest::findOfClass<ProgressHUD>(*area) != nullptr; }));
    EXPECT_EQ(uitest::findOfClass<ProgressHUD>(*area)->labelText(), "服务繁忙");
    EXPECT_TRUE(area->fansList().empty());
}

// A fan's photo of another shape than its square is cut to it, not squeezed: the disc in the middle
// of the stand-in's photos stays round, a third of the square from its centre each way.
TEST_F(QivChatViewTest, AFansPhotoNotSquareIsCutToItsSquareNotSqueezed)
{
    // One wider than high, one higher than wide and one square, to compare.
    const char* const photos[] = {"star/200x100/20001.png", "star/100x150/20002.png", "star/99x99/20003.png"};
    nlohmann::json fans = nlohmann::json::array();
    for (const char* photo : photos)
        fans.push_back({{"senderId", std::to_string(10100 + fans.size())}, {"total", 1314}, {"nickName", "粉丝"},
                        {"richLevel", 3}, {"userLogo", service.imageHost() + photo}, {"roomId", 0}});
    service.setReply("MobileService.FansService.getLiveFans", {{"status", 1}, {"data", fans}});
    area->startAsyncRequestData("20004");
    ASSERT_TRUE(rowsShown(3));
    // The cell shows this picture until the fan's own arrives, so a different image means that the
    // photo has loaded.
    const auto placeholder = UIImage::imageNamed(QivFansRankCell::kDefaultAvatar);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(photos[row]);
        auto shown = cell(row);
        ASSERT_TRUE(waitFor([&] { return shown->avatorImage()->image() != placeholder; }));
        const std::string png = "fans-rank-photo-" + std::to_string(row) + ".png";
        // Rendered only after the photo is in, then read back from the file to measure what was
        // really drawn.
        keepRender(*shown, png);
        const auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / png).string());
        ASSERT_TRUE(drawn);
        // Where the photo sits within the cell, in points; the screen's scale turns it into
        // pixels.
        const CGRect square = CGRectMake(48, 15, 50, 50);
        // A third of 50 is about 16.7 in every direction. Squeezing the 200 wide photo into 50
        // would shrink its disc's 33 to about 8 sideways, far outside the tolerance.
        for (double reach : testkit::discReach(*drawn, square, UIScreen::mainScreen().scale()))
            EXPECT_NEAR(reach, square.size.height / 3, 1.5);
    }
}

} // namespace
