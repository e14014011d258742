#include "account/FansCell.h"
#include "account/FansViewController.h"
#include "account/FollowViewController.h"
#include "account/UserCenterViewController.h"
#include "tests/account/ProfileScreensTest.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/ListSigns.h"

#include "platform/ui/UILabel.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

class FollowListsTest : public ProfileScreensTest {
protected:
    static constexpr int kFirstStar = 20001; // the popular list's stars, users of the stand-in

    static std::string star(int i) { return std::to_string(kFirstStar + i); }
    // The demo user follows the first `count` stars, oldest first.
    void followStars(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(service.profiles().addFollow(kDemoUser, star(i)));
    }
    template <class List>
    std::shared_ptr<List> open(const std::string& key)
    {
        auto list = std::dynamic_pointer_cast<List>(app->showViewController(key));
        // Asking for the view makes it load, which sets the first request going. Its delay is run
        // down here, but the answer is not awaited, so callers wait for rows themselves.
        list->view();
        advance(HVTableView::kFirstRequestDelay);
        return list;
    }
    static std::vector<std::string> shown(const FollowViewController& list)
    {
        // Users are returned in row order, so comparing with stars() catches duplicates, gaps and
        // wrong order together.
        std::vector<std::string> users;
        for (const auto& row : list.rows)
            users.push_back(row->followUserId);
        return users;
    }
    static std::vector<std::string> stars(int from, int to)
    {
        // The range is half open: stars(0, 20) gives 20 users, the last of them star 19.
        std::vector<std::string> users;
        for (int i = from; i < to; ++i)
            users.push_back(star(i));
        return users;
    }
    std::vector<int> pagesAsked(const std::string& mtd) const
    {
        std::vector<int> pages;
        // Pages travel as text and are listed in the order asked. A call without a page counts as
        // 0, which no expected list contains.
        for (const auto& args : argsOf(mtd))
            pages.push_back(std::stoi(args.value("page", "0")));
        return pages;
    }
    // Scrolls the list to its footer, which asks the next page when a footer is set.
    static void scrollToFooter(UserListViewController& list)
    {
        UITableView& table = *list.m_tableView->m_tableView;
        // Layout comes first so that the content height includes rows just added. The offset is
        // that height less the visible height, held at zero when the rows do not fill the table.
        table.layoutIfNeeded();
        table.setContentOffset(CGPointMake(0, std::max<CGFloat>(0, table.contentSize().height - table.bounds().size.height)));
    }
    bool rowsAre(const FollowViewController& list, size_t count)
    {
        // The row count alone could match while a request is still running, and a scroll at that
        // moment might not ask for the next page.
        return waitFor([&] { return list.rows.size() == count && !list.m_tableView->isRequestingData; });
    }
    // Follows `count` stars, more than a page and fewer than two, and opens the list scrolled to
    // its second page.
    void openTwoPages(int count, std::shared_ptr<FollowViewController>& list)
    {
        // The list comes back through a parameter because fatal assertions need a void function.
        // Callers wrap the call in ASSERT_NO_FATAL_FAILURE so as not to go on with a list that
        // failed to open.
        followStars(count);
        list = open<FollowViewController>("followViewController");
        ASSERT_TRUE(rowsAre(*list, FollowViewController::kPageSize));
        scrollToFooter(*list);
        ASSERT_TRUE(rowsAre(*list, count));
    }
};

TEST_F(FollowListsTest, TheFirstPageIsAskedOnceAndTheNextPageIsTwo)
{
    logIn();
    followStars(20);
    auto list = open<FollowViewController>("followViewController");
    ASSERT_TRUE(rowsAre(*list, 15));
    EXPECT_EQ(list->rowCount, 15);
    EXPECT_TRUE(list->refreshFooterView);
    // The whole argument object is compared, so an added or missing argument fails as well;
    // numbers are sent as text.
    EXPECT_EQ(argsOf("MobileService.UserService.getFollowList").at(0),
              (nlohmann::json{{"page", "1"}, {"pageSize", "15"}, {"orderType", "0"}, {"isLiving", "0"}, {"keyword", ""}}));

    // Page 2 brings the remaining 5 of 20. Fewer than 15 means there is no further page, so the
    // footer goes.
    scrollToFooter(*list);
    ASSERT_TRUE(rowsAre(*list, 20));
    EXPECT_EQ(shown(*list), stars(0, 20));
    EXPECT_EQ(pagesAsked("MobileService.UserService.getFollowList"), (std::vector<int>{1, 2}));
    EXPECT_FALSE(list->refreshFooterView) << "a short page ends the list";
    EXPECT_EQ(list->m_tableView->m_tableView->numberOfRowsInSection(0), 20);
}

TEST_F(FollowListsTest, OverlappingFirstPagesDoNotMergeOrSkipAPage)
{
    logIn();
    followStars(20);
    // Only the first answer is held back, so the refresh that follows overtakes it and the older
    // answer arrives last.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method("MobileService.UserService.getFollowList")));
    auto list = open<FollowViewController>("followViewController");
    ASSERT_TRUE(held.waitUntilHeld());
    list->startAsyncRequestData(true); // a pull-to-refresh while the first page is on its way
    ASSERT_TRUE(rowsAre(*list, 15));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    // The late answer must neither add its 15 rows again nor move the paging on: the next page
    // stays 2, not 3.
    EXPECT_EQ(list->rows.size(), 15u);
    EXPECT_EQ(list->paging.page(), 2);

    scrollToFooter(*list);
    ASSERT_TRUE(rowsAre(*list, 20));
    EXPECT_EQ(pagesAsked("MobileService.UserService.getFollowList"), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(shown(*list), stars(0, 20));
}

TEST_F(FollowListsTest, CancelActsOnTheRowsUserAndPagingStaysWhole)
{
    logIn();
    // Two full pages give 30 rows and leave one user, star 30, on a third page.
    followStars(31);
    UserInfo::sharedInstance().followCount = 31;
    auto list = open<FollowViewController>("followViewController");
    ASSERT_TRUE(rowsAre(*list, 15));
    scrollToFooter(*list);
    ASSERT_TRUE(rowsAre(*list, 30));

    // Two rows' buttons taken before either cancel: the second row shifts up after the first.
    list->m_tableView->m_tableView->setContentOffset(CGPointMake(0, 0));
    list->m_tableView->m_tableView->layoutIfNeeded();
    // Both cells are fetched before anything is cancelled, so the third cell's button outlives the
    // removal of the row above it.
    auto second = std::dynamic_pointer_cast<FollowCell>(list->m_tableView->hvCellForRowAtIndexPath({0, 1}));
    auto third = std::dynamic_pointer_cast<FollowCell>(list->m_tableView->hvCellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(second && third);
    uitest::tap(*second->cancelButton);
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 29; }));
    // This cell's row has moved from 2 to 1. Cancelling by the old position would hit star 3; the
    // button has to act on star 2, the user it was set up with.
    uitest::tap(*third->cancelButton);
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 28; }));
    EXPECT_FALSE(service.profiles().follows(kDemoUser, star(1)));
    EXPECT_FALSE(service.profiles().follows(kDemoUser, star(2)));
    EXPECT_TRUE(service.profiles().follows(kDemoUser, star(3)));
    // The shared user's count follows the cancels, 31 less 2.
    EXPECT_EQ(UserInfo::sharedInstance().followCount, 29);
    EXPECT_EQ(argsOf("MobileService.FollowService.unFollow").at(1), (nlohmann::json{{"followUserId", star(2)}}));

    // The service's pages moved up by two: the next page repeats held users and brings the last.
    advance(FollowViewController::kResetFooterDelay);
    scrollToFooter(*list);
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 29; }));
    // With 29 users left, page 2 holds stars 17 to 30. Stars 17 to 29 are already shown and must
    // be dropped, and star 30 is new, which makes 28 + 1 rows. Asking for page 3 would have found
    // nothing and lost star 30.
    std::vector<std::string> expected = stars(0, 31);
    expected.erase(expected.begin() + 1, expected.begin() + 3);
    EXPECT_EQ(shown(*list), expected);
    EXPECT_EQ(pagesAsked("MobileService.UserService.getFollowList"), (std::vector<int>{1, 2, 2}));
}

TEST_F(FollowListsTest, ACancelThatLeavesOnePageAsksTheNextAtOnce)
{
    logIn();
    std::shared_ptr<FollowViewController> list;
    // Two rows beyond one page, so two cancels leave exactly 15.
    ASSERT_NO_FATAL_FAILURE(openTwoPages(17, list));
    list->actionCancelWithRecord(list->rows[0]);
    list->actionCancelWithRecord(list->rows[1]);
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 15; }));
    // Earlier calls are forgotten so that the checks below see only what the reset asks for.
    service.clearRequests();
    // Created before the clock moves so that it covers the request the reset starts.
    const RequestsStarted nextPage;
    advance(FollowViewController::kResetFooterDelay);
    ASSERT_TRUE(waitForCall("MobileService.UserService.getFollowList"));
    // Nothing scrolls here: the reset alone asks. With 15 rows held, one full page, the next is
    // page 2.
    EXPECT_EQ(pagesAsked("MobileService.UserService.getFollowList"), (std::vector<int>{2}));
    // The count below is already 15 before the answer, so it proves something only once the answer
    // has been handled.
    ASSERT_TRUE(nextPage.waitUntilHandled());
    EXPECT_EQ(list->rows.size(), 15u) << "page 2 now holds nobody new";
}

// The second cancel's answer comes while the first's reset is still waiting: the page is asked
// once, even though its answer is in before the later reset would fall due.
TEST_F(FollowListsTest, CancelsInQuickSuccessionAskTheNextPageOnce)
{
    logIn();
    std::shared_ptr<FollowViewController> list;
    ASSERT_NO_FATAL_FAILURE(openTwoPages(17, list));
    // Both records are taken up front, because after the first removal index 1 would name another
    // user.
    const auto first = list->rows[0], second = list->rows[1];
    // Half the delay puts the second cancel midway through the first one's wait, so the two resets
    // fall due one after the other, half a delay apart.
    constexpr double kGap = FollowViewController::kResetFooterDelay / 2;
    list->actionCancelWithRecord(first);
    // The first row must be gone before the gap starts, since its reset is timed from that answer.
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 16; }));
    advance(kGap);
    list->actionCancelWithRecord(second);
    ASSERT_TRUE(waitFor([&] { return list->rows.size() == 15; }));
    service.clearRequests();

    // Up to the first cancel's reset, then the second's, each time with what was asked answered.
    for (int step = 0; step < 2; ++step) {
        const RequestsStarted asked;
        advance(FollowViewController::kResetFooterDelay - kGap);
        ASSERT_TRUE(asked.waitUntilHandled());
    }
    // One request for page 2 over both steps; a second reset acting on its own would show up here
    // as {2, 2}.
    EXPECT_EQ(pagesAsked("MobileService.UserService.getFollowList"), (std::vector<int>{2}));
    EXPECT_EQ(list->rows.size(), 15u);
}

TEST_F(FollowListsTest, AFailedCancelKeepsTheRowAndAReloadStartsOver)
{
    logIn();
    followStars(3);
    auto list = open<FollowViewController>("followViewController");
    ASSERT_TRUE(rowsAre(*list, 3));
    // Status 0 makes the service refuse. The row may go only after a successful answer, and the
    // list shows its own message rather than the service's error text.
    service.setReply("MobileService.FollowService.unFollow", {{"status", 0}, {"errorcode", "关注失败"}});
    list->actionCancelWithRecord(list->rows[0]);
    ASSERT_TRUE(waitFor([&] { return shows(*list->view(), "取消关注失败！"); }));
    EXPECT_EQ(list->rows.size(), 3u);

    service.clearOverrides();
    // The refused cancel left three follows at the service, so this makes four. A reload that
    // added to the held rows instead of replacing them would end with more than four or keep its
    // old page.
    ASSERT_TRUE(service.profiles().addFollow(kDemoUser, star(3)));
    list->followReloadData();
    ASSERT_TRUE(rowsAre(*list, 4));
    EXPECT_EQ(list->paging.page(), 2);
}

TEST_F(FollowListsTest, EmptyListsSayWhy)
{
    // The new user neither follows nor is followed, so both lists get an empty first page, and
    // each has its own text.
    logIn();
    auto fans = open<FansViewController>("fansViewController");
    ASSERT_TRUE(waitFor([&] { return shows(*fans->view(), "没有人关注你！(%>_<%)"); }));
    auto follows = open<FollowViewController>("followViewController");
    ASSERT_TRUE(waitFor([&] { return shows(*follows->view(), "去关注几个主播吧！(^_^)"); }));
    EXPECT_FALSE(follows->refreshFooterView);
}

TEST_F(FollowListsTest, AnEmptyListKeepsItsTextOnceTheToastHasGone)
{
    logIn();
    followStars(1);
    auto fans = open<FansViewController>("fansViewController");
    auto follows = open<FollowViewController>("followViewController");
    ASSERT_TRUE(rowsAre(*follows, 1));
    // No note may lie over a list that has rows.
    EXPECT_FALSE(EmptyListNote::shownOver(*follows->m_tableView));
    follows->actionCancelWithRecord(follows->rows[0]); // the last row goes
    ASSERT_TRUE(waitFor([&] { return follows->rows.empty(); }));
    // The toast carries the same text as the note, so it has to be gone before a text search can
    // show that the note itself remains.
    advance(LMProgressHUD::kMessageSeconds + 1);

    struct Case {
        UserListViewController& list;
        const char* text;
    } cases[] = {{*fans, "没有人关注你！(%>_<%)"}, {*follows, "去关注几个主播吧！(^_^)"}};
    for (const Case& c : cases) {
        auto note = std::dynamic_pointer_cast<UILabel>(EmptyListNote::shownOver(*c.list.m_tableView));
        ASSERT_TRUE(note) << c.text;
        EXPECT_EQ(note->text(), c.text);
        EXPECT_TRUE(uitest::isVisible(*note)) << c.text;
        // Comparing with the note itself proves that the text found is not a leftover toast.
        EXPECT_EQ(uitest::findByText(*c.list.view(), c.text), note) << "the toast has gone, the note stays";
    }
    keepRender(*fans->view(), "fans-list-empty.png");

    ASSERT_TRUE(service.profiles().addFollow(kDemoUser, star(1)));
    follows->followReloadData();
    ASSERT_TRUE(rowsAre(*follows, 1));
    EXPECT_FALSE(EmptyListNote::shownOver(*follows->m_tableView)) << "rows again: no note";
}

// With the service's port closed the list says so on the page, with no loading sign left; once
// the service is back, a tap on the note loads the list.
TEST_F(FollowListsTest, AListThatCannotReachTheServiceSaysSoAndATapLoadsItOnceBack)
{
    logIn();
    followStars(2);
    // The port is kept because the service must come back at the address the client already uses.
    const int port = service.port();
    service.stop();
    auto follows = open<FollowViewController>("followViewController");
    app->window->addSubview(follows->view());
    ASSERT_TRUE(waitFor([&] { return !messagesShown(*follows->view()).empty(); }));
    EXPECT_FALSE(loadingShown(*follows->view())) << "the loading sign ends with the failure";
    // Past the message's time, what still explains the failure is the note alone.
    advance(LMProgressHUD::kMessageSeconds + 0.5);
    auto note = EmptyListNote::shownOver(*follows->m_tableView);
    ASSERT_TRUE(note);
    EXPECT_TRUE(uitest::isVisible(*note)) << "the message has passed, the note shows";
    EXPECT_TRUE(uitest::findByText(*note, "无法连接服务器，请稍后重试！"));
    EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));
    EXPECT_TRUE(messagesShown(*follows->view()).empty());
    keepRender(*follows->view(), "follow-list-unreachable.png");

    ASSERT_TRUE(service.start(port));
    uitest::tap(*note);
    // The tap removes the note and shows the loading sign at once, while the request itself waits
    // for the reload delay, run down just below.
    EXPECT_FALSE(EmptyListNote::shownOver(*follows->m_tableView));
    EXPECT_TRUE(loadingShown(*follows->view())) << "the loading row shows while it asks";
    advance(HVTableView::kReloadDelay);
    ASSERT_TRUE(rowsAre(*follows, 2));
    EXPECT_FALSE(EmptyListNote::shownOver(*follows->m_tableView));
}

TEST_F(FollowListsTest, FansRowsOpenTheFansPage)
{
    logIn();
    // The first argument is the follower, so here the star follows the demo user, the reverse of
    // followStars.
    ASSERT_TRUE(service.profiles().addFollow("20001", kDemoUser));
    auto fans = open<FansViewController>("fansViewController");
    ASSERT_TRUE(waitFor([&] { return fans->rows.size() == 1; }));
    EXPECT_EQ(fans->rows[0]->fansUserId, "20001");
    EXPECT_EQ(fans->rows[0]->nickName, "小鹿唱歌");
    app->window->addSubview(fans->view());
    // The selection is passed straight to the list's handler, so the row need not be laid out or
    // tapped.
    fans->hvTableViewDidSelectRowAtIndexPath(fans->m_tableView->m_tableView.get(), {0, 0});
    auto page = std::dynamic_pointer_cast<UserCenterViewController>(fans->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ID, "20001");
    // The page must open for the fan's id and be marked as another user's.
    EXPECT_TRUE(page->isOther);
    keepRender(*fans->view(), "fans-list.png");
}

struct LevelCase {
    int starLevel, richLevel;
    const char* starImage;
    const char* richImage;
    CGRect starFrame;
};

// Star images stop at 35 and rich images at 32, so levels 40 and 33 show those. From star level 31
// the image is 21 by 8 instead of 12 by 12, and its origin moves with it; 30 and 31 sit on either
// side of that change.
TEST(FansCellTest, LevelImagesAreCappedAndHighStarsWider)
{
    const LevelCase cases[] = {
        {31, 1, "lumorastar/lumora_star_31", "lumorarich/lumora_rich_1", CGRectMake(57, 32, 21, 8)},
        {30, 32, "lumorastar/lumora_star_30", "lumorarich/lumora_rich_32", CGRectMake(60, 30, 12, 12)},
        {40, 33, "lumorastar/lumora_star_35", "lumorarich/lumora_rich_32", CGRectMake(57, 32, 21, 8)},
    };
    for (const auto& c : cases) {
        FansCell cell(FansCell::kReuseIdentifier);
        FansInfo info;
        info.starLevel = c.starLevel;
        info.richLevel = c.richLevel;
        cell.setRecord(info);
        const std::string bundle = "VARuz_ADA_Vavazu.bundle/";
        EXPECT_EQ(cell.rankLevelImgView->image(), UIImage::imageNamed(bundle + c.starImage + ".png")) << c.starLevel;
        // Without this, a missing file would pass the comparison above as two null images.
        EXPECT_TRUE(cell.rankLevelImgView->image()) << c.starLevel;
        EXPECT_EQ(cell.richLevelImgView->image(), UIImage::imageNamed(bundle + c.richImage + ".png")) << c.richLevel;
        EXPECT_EQ(cell.rankLevelImgView->frame(), c.starFrame) << c.starLevel;
    }
}

} // namespace
