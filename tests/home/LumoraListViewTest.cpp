/*
 * Tests the star list through its whole life: paging and merging, refreshes, empty and offline
 * states, taps and photos. A test creates a list of some category, advances the run loop past the
 * request delay and waits for the star count, then scrolls, refreshes or switches category.
 * Several tests hold back or overtake an answer to prove that a late one cannot change what a
 * newer request has shown. The service's replies, the reachability override and the login flag are
 * shared state that the list reads when it asks, so they are set before the clock moves.
 */
#include "home/LumoraListView.h"

#include "home/StarListCell.h"
#include "tests/home/HomeLoopback.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/HeldReplies.h"
#include "tools/standin/StarPages.h"

#include "account/UserInfoViewController.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/LiveViewController.h"
#include "showroom/QivLivingStarViewController.h"
#include "showroom/ReviewLivingStarViewController.h"

#include <set>

namespace {

using namespace lumora;

// Categories such as "nova" and "artist" share this one method, so a filter on the method alone
// cannot tell their requests apart.
constexpr const char* kLiveList = "MobileService.IndexService.getLiveList";
constexpr const char* kHomeList = "MobileService.IndexService.getPopularLiveRoomList";

class LumoraListViewTest : public HomeLoopbackTest {
protected:
    // The type picks the category, and with it the service method, the text for an empty list and
    // whether a login is needed. The request goes out later, so replies may still be set after
    // this returns.
    std::shared_ptr<LumoraListView> makeList(const std::string& type)
    {
        auto list = LumoraListView::initWithFrame(CGRectMake(0, 0, 320, 455), type, {});
        host->view()->addSubview(list);
        return list;
    }
    // The list's first page, asked 0.2 s after creation (the home list asks the banner first).
    bool firstPage(const std::shared_ptr<LumoraListView>& list, int count)
    {
        // The count is the list's total, not the size of the page that arrived. The same holds for
        // nextPage().
        return advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == count; });
    }
    // Scrolls the grid to its end (from its top, as a finger would come back to it), which asks
    // for the next page 0.1 s later.
    bool nextPage(const std::shared_ptr<LumoraListView>& list, int count)
    {
        auto& grid = *list->m_quiltView;
        grid.setContentOffset(CGPointMake(0, 0));
        grid.setContentOffset(CGPointMake(0, grid.contentSize().height - grid.frame().size.height));
        return advanceUntil(LumoraListView::kMoreDelay, [&] { return list->anchorCount() == count; });
    }
    // In the order shown, so tests can check places as well as membership.
    static std::vector<std::string> userIds(const LumoraListView& list)
    {
        std::vector<std::string> ids;
        for (const auto& star : list.arrAnchor)
            ids.push_back(star->userId);
        return ids;
    }
};

TEST_F(LumoraListViewTest, PagesOf81MergeWithoutDuplicatesUntilAShortPageEndsTheList)
{
    auto list = makeList("lumorabanner");
    ASSERT_TRUE(firstPage(list, 81));
    EXPECT_TRUE(list->refreshFooterView) << "a full page may be followed by more";
    EXPECT_EQ(list->arrBanner.size(), 2u);
    EXPECT_TRUE(list->m_aivLoadingView->isHidden());

    // Page 2 repeats the last three of page 1: they move to their page-2 place.
    ASSERT_TRUE(nextPage(list, 81 + 81 - StarPages::kRepeated));
    auto ids = userIds(*list);
    // Page 1 fills indexes 0 to 80. Its last three, 78 to 80, come again at the head of page 2, so
    // 20078 at index 77 is followed directly by 20079 at 78.
    EXPECT_EQ(ids[77], "20078");
    EXPECT_EQ(ids[78], "20079") << "the repeated stars show at their new place";
    ASSERT_TRUE(nextPage(list, StarPages::listSize("popular")));
    ids = userIds(*list);
    // A set drops repeats, so equal sizes mean that no star is listed twice after three pages.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_TRUE(list->isLoadFinished);
    EXPECT_FALSE(list->refreshFooterView) << "a short page ends the list";
    EXPECT_EQ(list->m_quiltView->numberOfCells(), StarPages::listSize("popular"));
}

// A load-more refused by the service keeps the stars and the page, and the next scroll to the
// end asks for that page again; one tried without a network shows the panel, whose reconnect
// brings the page, and loading more goes on from there.
TEST_F(LumoraListViewTest, LoadingMoreGoesOnAfterAFailedLoadMore)
{
    // 81 + 81 - 3 repeated stars = 159.
    const int twoPages = 81 + 81 - StarPages::kRepeated;
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "refused");
        auto list = makeList("lumorabanner");
        ASSERT_TRUE(firstPage(list, 81));
        if (offline)
            Reachability::setOverride(NetworkStatus::NotReachable);
        else
            service.setReply(kHomeList, {{"status", 0}, {"errorcode", "服务繁忙"}});
        // Scrolls by hand because nextPage() waits for the count to grow, and here the load has to
        // fail.
        auto& grid = *list->m_quiltView;
        grid.setContentOffset(CGPointMake(0, grid.contentSize().height - grid.frame().size.height));
        // The star count does not change on a failure, so the finished flag is the sign that the
        // attempt is over.
        ASSERT_TRUE(advanceUntil(LumoraListView::kMoreDelay, [&] { return list->isRequestDataFinished; }));
        EXPECT_EQ(list->anchorCount(), 81);
        // page is the next page to ask for. It must stay 2, or the retry would skip the stars of
        // the failed page.
        EXPECT_EQ(list->page, 2);
        // Undoes both kinds of failure before the retry, whichever this pass used.
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        service.clearOverrides();
        if (offline) {
            ASSERT_FALSE(list->m_noNetView->isHidden());
            uitest::tap(*std::dynamic_pointer_cast<UIButton>(uitest::findByText(*list->m_noNetView, "重新连接")));
            ASSERT_TRUE(waitFor([&] { return list->anchorCount() == twoPages; }));
        } else {
            ASSERT_TRUE(nextPage(list, twoPages));
        }
        ASSERT_TRUE(nextPage(list, StarPages::listSize("popular")));
        // Takes this list out of the host's view before the second pass adds its own.
        list->removeFromSuperview();
    }
}

TEST_F(LumoraListViewTest, AnOlderAnswerArrivingLastIsDropped)
{
    auto list = makeList("nova");
    // The "nova" page is held back; meanwhile the list switches to "艺人" and gets its page.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method(kLiveList)));
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_TRUE(held.waitUntilHeld());
    // Switches category while the first answer is still held; this request must get through, which
    // is why just the first match is held.
    list->starRequestWithType("artist");
    ASSERT_TRUE(firstPage(list, 81));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    // The ids of "artist" stars begin with 25, so a star from the late "nova" answer would show up
    // here.
    for (const auto& id : userIds(*list))
        ASSERT_EQ(id.substr(0, 2), "25") << "a star of another type: " << id;
    EXPECT_EQ(list->anchorCount(), 81);
    // A late answer that was counted would also have moved the page on, even if its stars were
    // left out.
    EXPECT_EQ(list->page, 2);
}

TEST_F(LumoraListViewTest, APageArrivingAfterARefreshStartedIsDropped)
{
    auto list = makeList("artist");
    ASSERT_TRUE(firstPage(list, 81));
    // Page 2 is on its way, held back, when the user pulls to refresh.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method(kLiveList)));
    // The page asked for here is held, so the count cannot grow and nextPage() would not return
    // true.
    auto& grid = *list->m_quiltView;
    grid.setContentOffset(CGPointMake(0, grid.contentSize().height - grid.frame().size.height));
    RunLoop::main().advance(seconds(LumoraListView::kMoreDelay));
    ASSERT_TRUE(held.waitUntilHeld());
    list->beginToReloadData(0);
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    // The refreshed page 1 has to be in before the old page 2 is let go; otherwise the answers
    // would not arrive in the wrong order.
    ASSERT_TRUE(held.waitUntilOthersHandled());
    // Page 1, the held page 2, then page 1 again.
    ASSERT_EQ(calls(kLiveList).size(), 3u) << "the refresh asked for page 1 again";
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(list->anchorCount(), 81) << "the old page 2 is not added to the refreshed page 1";
    EXPECT_EQ(list->page, 2);
    // Dropping the old answer must not leave the list waiting, or it would not load more.
    EXPECT_TRUE(list->isRequestDataFinished);
}

TEST_F(LumoraListViewTest, EmptyListsSayWhyAndARefreshThatFillsTheListRemovesTheText)
{
    struct Case {
        const char* type;
        const char* text;
        bool image;
    };
    // Without a login, lists such as "follow" and "manager" show the login panel in place of these
    // texts.
    UserInfo::sharedInstance().isLogin = true;
    for (const Case& c : {Case{"follow", "您还没有关注过的主播哦.", false}, Case{"history", "您还没有浏览主播的记录哦.", false},
                          Case{"manager", "您还没有可以管理的直播间，赶紧去混一个管理~", true},
                          Case{"super", "抱歉！暂无数据", false}}) {
        service.setReply("MobileService.IndexService.getMyInfoList", {{"status", 1}, {"data", nlohmann::json::array()}});
        auto list = makeList(c.type);
        ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->viewWithTag(LumoraListView::kEmptyLabelTag) != nullptr; }))
            << c.type;
        auto label = std::dynamic_pointer_cast<UILabel>(list->viewWithTag(LumoraListView::kEmptyLabelTag));
        EXPECT_EQ(label->text(), c.text);
        auto image = list->viewWithTag(LumoraListView::kEmptyImageTag);
        EXPECT_EQ(image != nullptr, c.image) << c.type;
        if (image) {
            EXPECT_EQ(image->frame().size, CGSizeMake(69, 69));
            // The image is 69 high and the text starts 100 below its top, which leaves a gap of 31
            // points.
            EXPECT_EQ(label->frame().origin.y, image->frame().origin.y + 100);
        }
        list->removeFromSuperview();
        service.clearOverrides();
    }

    // "super" is empty; a refresh that brings stars takes the text away.
    service.setReply(kLiveList, {{"status", 1}, {"data", nlohmann::json::array()}});
    auto list = makeList("super");
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->viewWithTag(LumoraListView::kEmptyLabelTag) != nullptr; }));
    // Replaces the empty reply before the refresh, whose request goes out after the delay.
    service.setReply(kLiveList, {{"status", 1}, {"data", StarPages::page("live5", 1, 81)}});
    list->beginToReloadData(0);
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }));
    EXPECT_EQ(list->viewWithTag(LumoraListView::kEmptyLabelTag), nullptr);
    EXPECT_FALSE(list->reloading);
}

TEST_F(LumoraListViewTest, LoginListsOfALoggedOutUserShowThePanelAndAskNothing)
{
    // SetUp() logged the user out. "follow" needs a login and "nova" does not, so one clock serves
    // both and shows which of them asks.
    auto follow = makeList("follow");
    auto nova = makeList("nova");
    EXPECT_FALSE(follow->m_notLoginView->isHidden());
    EXPECT_TRUE(follow->m_aivLoadingView->isHidden());
    // Waiting for the second list also gives a request from the first one time to arrive and be
    // seen in the loop below.
    ASSERT_TRUE(firstPage(nova, StarPages::listSize("live1")));
    EXPECT_TRUE(nova->isLoadFinished);
    for (const auto& request : service.requests())
        EXPECT_EQ(request.fields.count("mtd") ? request.fields.at("mtd") : "", kLiveList);
    // Switching the shown list to a category that needs a login shows the panel instead.
    nova->starRequestWithType("manager");
    // Checked without moving the clock: the switch itself empties the list and shows the panel.
    EXPECT_EQ(nova->anchorCount(), 0);
    EXPECT_FALSE(nova->m_notLoginView->isHidden());
}

TEST_F(LumoraListViewTest, NoNetworkShowsThePanelOnceAndThenAToast)
{
    Reachability::setOverride(NetworkStatus::NotReachable);
    auto list = makeList("nova");
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    EXPECT_FALSE(list->m_noNetView->isHidden());
    EXPECT_TRUE(list->m_quiltView->isHidden());
    // A second try while the panel is already up answers with a toast.
    list->startAsynRequestStarList();
    EXPECT_TRUE(uitest::findByText(*list, "网络不可用，请检查！"));
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    RunLoop::main().advance(seconds(2.5)); // the toast goes
    auto reconnect = std::dynamic_pointer_cast<UIButton>(uitest::findByText(*list->m_noNetView, "重新连接"));
    ASSERT_TRUE(reconnect);
    uitest::tap(*reconnect);
    ASSERT_TRUE(waitFor([&] { return list->anchorCount() == StarPages::listSize("live1"); }));
    EXPECT_TRUE(list->m_noNetView->isHidden());
    // The two attempts made offline left no request behind.
    EXPECT_EQ(service.requests().size(), 2u) << "the banner request, then the page";
}

TEST_F(LumoraListViewTest, TapsOpenTheLiveRoomTheUserPageOrTheShowRoomByPlayStatus)
{
    auto list = makeList("lumorabanner");
    ASSERT_TRUE(firstPage(list, 81));
    struct Case {
        int row;
        std::function<bool(UIViewController*)> opened;
    };
    // Returns a check for one room id. The lambda keeps just the pointer, which stays valid
    // because string literals are passed.
    auto liveRoomOf = [](const char* roomId) {
        return [roomId](UIViewController* screen) {
            auto room = dynamic_cast<LiveViewController*>(screen);
            return room && room->curItem().roomId == roomId;
        };
    };
    // Row 0 is live and opens its room. Row 7 is not, so it opens the user page of 20008, checked
    // while its opacity is still below 1. Rows 3 and 4 open the two kinds of show room.
    const Case cases[] = {
        {0, liveRoomOf("60001")},
        {7, [](UIViewController* s) { return dynamic_cast<UserInfoViewController*>(s) &&
                                             static_cast<UserInfoViewController*>(s)->userId() == "20008" &&
                                             s->view()->layer().presentationLayer().opacity < 1; }}, // fading in
        {3, [](UIViewController* s) { return dynamic_cast<QivLivingStarViewController*>(s) &&
                                             static_cast<QivLivingStarViewController*>(s)->starItem().nickName.starts_with("琪薇访谈 第"); }},
        {4, [](UIViewController* s) { return dynamic_cast<ReviewLivingStarViewController*>(s) != nullptr; }},
    };
    for (const auto& c : cases) {
        // Calls the delegate method directly, so a row need not be on screen to be chosen.
        list->quiltViewDidSelectCellAtIndexPath(list->m_quiltView.get(), NSIndexPath::indexPathForRow(c.row, 0));
        ASSERT_TRUE(waitFor([&] { return presented() != nullptr; })) << "row " << c.row;
        EXPECT_TRUE(c.opened(presented().get())) << "row " << c.row;
        // The next case waits for a presented screen, and one left up would satisfy that wait at
        // once.
        host->dismissViewControllerAnimated(false);
        RunLoop::main().advance(seconds(0.5));
    }
}

TEST_F(LumoraListViewTest, PhotosAreSquaredOnceAndABrokenOneLeavesTheDefaultPicture)
{
    auto list = makeList("lumorabanner");
    ASSERT_TRUE(firstPage(list, 81));
    // Laying out creates the visible cells; photos are asked for those rows once the photo delay
    // has passed.
    list->m_quiltView->layoutIfNeeded();
    RunLoop::main().advance(seconds(LumoraListView::kPhotoDelay));
    // The first screen shows rows 0 to 11: a 99 x 99 photo, 100 x 150, 150 x 100, 100 x 110,
    // 240 x 320, 64 x 64, and a broken one at row 6.
    ASSERT_TRUE(waitFor([&] {
        for (int row : {0, 1, 2, 3, 4, 5})
            if (!list->arrAnchor[static_cast<size_t>(row)]->starPhoto)
                return false;
        return true;
    }));
    // A photo of exactly 99 x 99 is kept as it came; the others are drawn at the screen's scale.
    EXPECT_EQ(list->arrAnchor[0]->starPhoto->size(), CGSizeMake(99, 99));
    // The squared image is measured in pixels: at a scale of 2 the side is 2 x 99 = 198.
    const CGFloat side = 99 * UIScreen::mainScreen().scale();
    for (int row : {1, 2, 3, 4, 5})
        EXPECT_EQ(list->arrAnchor[static_cast<size_t>(row)]->starPhoto->size(), CGSizeMake(side, side)) << row;
    // Row 6 gives nothing to wait for, so the loop is left to settle before its missing photo is
    // checked.
    settle();
    EXPECT_FALSE(list->arrAnchor[6]->starPhoto);
    auto brokenAsked = [&] {
        int count = 0;
        // The comparison gives 1 for a path that starts with the prefix and 0 otherwise.
        for (const auto& request : service.requests())
            count += request.path.find("/img/star/broken/") == 0;
        return count;
    };
    EXPECT_EQ(brokenAsked(), 1);
    auto cell = std::dynamic_pointer_cast<StarListCell>(list->m_quiltView->cellAtIndexPath(NSIndexPath::indexPathForRow(6, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->userLogoImage) << "the cell draws the default picture";
    EXPECT_TRUE(cell->isShowing(list->arrAnchor[6].get()));
    // Builds the cells again and lets the photo delay pass, which would ask for row 6 a second
    // time if its failure were not remembered.
    list->m_quiltView->reloadData();
    list->m_quiltView->layoutIfNeeded();
    RunLoop::main().advance(seconds(LumoraListView::kPhotoDelay));
    settle();
    EXPECT_EQ(brokenAsked(), 1) << "a failed photo is not asked again while the list lives";
}

TEST_F(LumoraListViewTest, PhotosArrivingAfterTheListWasEmptiedChangeNothing)
{
    auto list = makeList("lumorabanner");
    ASSERT_TRUE(firstPage(list, 81));
    list->m_quiltView->layoutIfNeeded();
    // Forgets the banner and page requests, so that the wait below counts photo requests.
    service.clearRequests();
    RunLoop::main().advance(seconds(LumoraListView::kPhotoDelay));
    // The photos must already be on their way when the category changes; switching earlier would
    // test nothing.
    ASSERT_TRUE(service.waitForRequests(6, kExchangeWait));
    list->starRequestWithType("nova");
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == StarPages::listSize("live1"); }));
    // Gives the late photos time to arrive before the new list is examined.
    settle();
    for (const auto& star : list->arrAnchor)
        EXPECT_FALSE(star->starPhoto) << star->userId << " got a photo of the list shown before";
    // Cells are checked as well as stars, because a late photo could also reach a cell directly.
    for (const auto& shown : list->m_quiltView->visibleCells())
        EXPECT_FALSE(std::static_pointer_cast<StarListCell>(shown)->userLogoImage);
}

} // namespace
