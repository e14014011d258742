/*
 * Checks the base classes that list screens build on: a screen that owns a list and parses page
 * replies, two classes that share header and footer handling, the footer row and the page counter.
 * Screens receive requests from their list, mark them with the counter, parse the reply into a
 * caller's array and show or hide the loading row and footer to match. Delayed requests are
 * reached by moving the main run loop forward. The two sharing classes run through the same typed
 * tests, so a difference between them shows as a failure in one.
 */
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/ListPaging.h"
#include "shell/ui/MyListViewController.h"
#include "shell/ui/RefreshListView.h"
#include "shell/ui/UniversalListViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// The smallest list screen: it becomes its list's owner as the subclasses do.
struct FansScreen : UniversalListViewController {
    std::vector<bool> requests;
    void viewDidLoad() override
    {
        // The base goes first, because the list it sets up is used right below.
        UniversalListViewController::viewDidLoad();
        // Needs the screen to be owned by a shared pointer already, so screens here are created
        // with make_shared and their view is loaded afterwards.
        auto self = std::static_pointer_cast<FansScreen>(shared_from_this());
        m_tableView->setDelegate(self);
        m_tableView->setDataSource(self);
    }
    void startAsyncRequestData(bool fresh) override { requests.push_back(fresh); }
    int hvTableViewNumberOfRowsInSection(UITableView*, int) override { return 0; }
    std::shared_ptr<UITableViewCell> hvTableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
    {
        return nullptr;
    }
};

struct UniversalListTest : testing::Test {
    std::shared_ptr<FansScreen> screen = std::make_shared<FansScreen>();
    // Asking for the view loads it, which runs viewDidLoad and connects the list to the screen.
    void SetUp() override { screen->view(); }
    bool loadingRowShown() const { return !screen->m_tableView->m_aivLoadingView->isHidden(); }
};

TEST_F(UniversalListTest, ListUnderTheTitleBarAsksForTheFirstPage)
{
    // The title bar takes 44 points and the list the other 524 of a screen 568 high.
    EXPECT_EQ(screen->m_tableView->frame(), CGRectMake(0, 44, 320, 524)) << "down to the foot of the screen";
    EXPECT_EQ(screen->m_tableView->backgroundColor(), UIColor::rgb255(255, 254, 248));
    EXPECT_EQ(screen->m_tableView->superview(), screen->view().get());
    RunLoop::main().advance(seconds(0.1));
    EXPECT_EQ(screen->requests, std::vector<bool>{true});
}

TEST_F(UniversalListTest, FooterMadeOnceAndRemoved)
{
    screen->setFooterView();
    // This second reference keeps the footer alive after the screen drops it, so its superview can
    // be checked at the end.
    auto footer = screen->refreshFooterView;
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame().size, CGSizeMake(320, 30));
    // A repeated call must keep the existing footer, since screens may call this after every page.
    screen->setFooterView();
    EXPECT_EQ(screen->refreshFooterView, footer);
    EXPECT_EQ(screen->m_tableView->footerView(), footer);

    screen->removeFooterView();
    EXPECT_FALSE(screen->refreshFooterView);
    EXPECT_FALSE(screen->m_tableView->footerView());
    EXPECT_EQ(footer->superview(), nullptr);
}

TEST_F(UniversalListTest, RepliesThatAreNotAPage)
{
    std::vector<std::shared_ptr<FansInfo>> fans = {std::make_shared<FansInfo>()};
    // A value no page can give, so that an untouched count can be told from a count of 0.
    int count = -1;
    EXPECT_FALSE(screen->parseFansJSONStringToArray(R"({"data":{"list":[]}})", nullptr, &count, true));
    EXPECT_FALSE(screen->parseFansJSONStringToArray("[1]", &fans, &count, true));
    EXPECT_FALSE(screen->parseFansJSONStringToArray("not json", &fans, &count, true));
    EXPECT_TRUE(loadingRowShown()); // not an object: the row stays

    // These replies are objects, so the server did answer and the loading row goes, but none has a
    // list array under data. They are refused without touching the rows or the count.
    for (const char* reply : {R"({"data":[]})", R"({"data":{"list":{}}})", R"({"data":{"list":"x"}})"}) {
        EXPECT_FALSE(screen->parseFansJSONStringToArray(reply, &fans, &count, true)) << reply;
        EXPECT_FALSE(loadingRowShown());
    }
    EXPECT_EQ(fans.size(), 1u);
    EXPECT_EQ(count, -1);
    std::vector<nlohmann::json> photos;
    EXPECT_FALSE(screen->parsePhotosJSONStringToArray(R"({"data":7})", &photos, &count, true));
    // The star parser gives false even for a well-formed empty list, which the other parsers
    // accept as a page.
    EXPECT_FALSE(screen->parseStarJSONStringToArray(R"({"data":{"list":[]}})", &photos, &count));
}

TEST_F(UniversalListTest, FansPageAppendsAfterTheRowsItHad)
{
    screen->setFooterView();
    std::vector<std::shared_ptr<FansInfo>> fans = {std::make_shared<FansInfo>()};
    int count = 0;
    // Mixes the forms a value may come in: numbers as text, text as numbers, and flags as true,
    // "1" or 0. The second and third entries leave most fields out and give a null and an array
    // where a plain value belongs.
    const char* page = R"({"data":{"list":[
        {"userId":1001,"followUserId":"2002","status":"2","addTime":1700000000,"isHasView":true,
         "nickName":"小鱼","userLogo":"http://img/1.png","fansCount":"12","followCount":3,"richLevel":"7",
         "richIcon":"r7","starIcon":"s2","starLevel":2,"isLive":"1","isEach":0},
        {"nickName":"二号","isLive":null},
        {"nickName":"三号","status":[1]}]}})";
    ASSERT_TRUE(screen->parseFansJSONStringToArray(page, &fans, &count, false));
    // The count is that of this page alone. The array holds 4, as the 3 new rows follow the one it
    // had, so index 1 is the first new row.
    EXPECT_EQ(count, 3);
    ASSERT_EQ(fans.size(), 4u);
    const FansInfo& f = *fans[1];
    EXPECT_EQ(f.fansUserId, "1001");
    EXPECT_EQ(f.followUserId, "2002");
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.addTime, 1700000000);
    EXPECT_TRUE(f.isHasView);
    EXPECT_EQ(f.nickName, "小鱼");
    EXPECT_EQ(f.fansUserLogo, "http://img/1.png");
    EXPECT_EQ(f.fansCount, 12);
    EXPECT_EQ(f.followCount, 3);
    EXPECT_EQ(f.richLevel, 7);
    EXPECT_EQ(f.richIcon, "r7");
    EXPECT_EQ(f.starIcon, "s2");
    EXPECT_EQ(f.starLevel, 2);
    EXPECT_TRUE(f.isLive);
    EXPECT_FALSE(f.isEach);
    EXPECT_FALSE(fans[2]->isLive);
    // An array cannot be read as a number, so the status falls back to 0 and the row itself is
    // kept.
    EXPECT_EQ(fans[3]->status, 0);

    // An empty list is still a page: the call succeeds, reports 0 and leaves the 4 rows alone.
    ASSERT_TRUE(screen->parseFansJSONStringToArray(R"({"data":{"list":[]}})", &fans, &count, false));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fans.size(), 4u);
    EXPECT_TRUE(screen->refreshFooterView); // the fans parser leaves the footer alone
    // A fresh page replaces the rows instead of adding to them, so 4 become 1. An entry with no
    // fields still makes a row.
    ASSERT_TRUE(screen->parseFansJSONStringToArray(R"({"data":{"list":[{}]}})", &fans, &count, true));
    EXPECT_EQ(fans.size(), 1u);
}

// A list screen whose next pages fail at once: a drag of many frames at the end asks once, the
// footer stops spinning and says so, and a tap on it asks again.
TEST(UniversalListLoadMoreTest, AFailedNextPageWaitsForATapOnTheFooter)
{
    struct FailingFans : FansScreen {
        int hvTableViewNumberOfRowsInSection(UITableView*, int) override { return 12; }
        std::shared_ptr<UITableViewCell> hvTableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
        {
            return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
        }
        void startAsyncRequestData(bool fresh) override
        {
            FansScreen::startAsyncRequestData(fresh);
            // Every request is begun, the first page too, so that the counter knows of it. The
            // test on fresh then leaves that first page unanswered and lets each next page fail at
            // once, inside the request.
            if (const auto request = paging.begin(fresh); !fresh && pageAnswered(request))
                pageFailed("网络连接超时！", false);
        }
    };
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto screen = std::make_shared<FailingFans>();
    window->addSubview(screen->view());
    window->makeKeyAndVisible();
    RunLoop::main().advance(seconds(HVTableView::kFirstRequestDelay));
    HVTableView& list = *screen->m_tableView;
    // No reply is parsed in this test, so nothing else would take the loading row away.
    list.hideAivLoadingView();
    list.reloadData();
    screen->setFooterView();

    // Twelve rows of 44 and the footer in 524 points: the footer shows past an offset of 4.
    uitest::drag(*list.m_tableView, {160, 400}, {160, 100}, 30);
    EXPECT_EQ(screen->requests, (std::vector<bool>{true, false}));
    // The failure must both close the request in the list and stop the spinner; otherwise the tap
    // below would find a request still open.
    EXPECT_FALSE(list.isRequestingData);
    EXPECT_FALSE(screen->refreshFooterView->m_loadingView->isAnimating());
    EXPECT_EQ(screen->refreshFooterView->m_titleLabel->text(), "网络连接超时，轻点这里重试");

    RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5)); // the message passes
    uitest::tap(*screen->refreshFooterView);
    EXPECT_EQ(screen->requests, (std::vector<bool>{true, false, false}));
}

TEST_F(UniversalListTest, PhotoAndMessagePagesKeepTheItemsAsTheyCame)
{
    using Parse = bool (UniversalListViewController::*)(const std::string&, std::vector<nlohmann::json>*, int*, bool);
    // Both parsers have the same signature and must behave alike, so one body checks them through
    // a member pointer.
    for (Parse parse : {&UniversalListViewController::parsePhotosJSONStringToArray,
                        &UniversalListViewController::parseMessageJSONStringToArray}) {
        // Set again in each pass, because the pass before ends with the footer removed.
        screen->setFooterView();
        std::vector<nlohmann::json> items = {"old"};
        int count = 0;
        ASSERT_TRUE(((*screen).*parse)(R"({"data":{"list":[{"id":5},"text"]}})", &items, &count, false));
        EXPECT_EQ(count, 2);
        // Items are stored as raw JSON, whatever their type; even a bare string is kept.
        EXPECT_EQ(items, (std::vector<nlohmann::json>{"old", {{"id", 5}}, "text"}));
        EXPECT_TRUE(screen->refreshFooterView);

        // The empty fresh page clears the items and takes the footer away, which the fans parser
        // does not do.
        ASSERT_TRUE(((*screen).*parse)(R"({"data":{"list":[]}})", &items, &count, true));
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(items.empty());
        EXPECT_FALSE(screen->refreshFooterView);
    }
}

struct Pages : RefreshListViewDelegate {
    std::vector<bool> asked;
    void startAsyncRequestData(bool fresh) override { asked.push_back(fresh); }
};

// Both twins share the header and footer handling; each is checked through its own base.
template <class Twin>
struct TwinTest : testing::Test {
    std::shared_ptr<Twin> twin;
    std::shared_ptr<Pages> pages = std::make_shared<Pages>();
    UIScrollView scroll{CGRectMake(0, 0, 320, 400)};
    void SetUp() override
    {
        // Only RefreshListView takes a frame. The choice is made at compile time, so the
        // constructor call that does not fit a type is never compiled for it.
        if constexpr (std::is_same_v<Twin, RefreshListView>)
            twin = std::make_shared<Twin>(CGRectMake(0, 0, 320, 480));
        else
            twin = std::make_shared<Twin>();
        twin->delegate = pages;
    }
};
using Twins = testing::Types<MyListViewController, RefreshListView>;
TYPED_TEST_SUITE(TwinTest, Twins);

TYPED_TEST(TwinTest, HeaderAndFooterAroundTheContent)
{
    // The fixture is a template, so its members are reached through this; a bare name would not be
    // looked up in the dependent base.
    auto& twin = *this->twin;
    twin.createHeaderView(this->scroll);
    EXPECT_EQ(twin.refreshHeaderView->frame(), CGRectMake(0, -400, 320, 400));

    // The footer goes below the content or at the view's height, whichever is lower on the screen:
    // 100 against 400 gives 400, and later 900 against 400 gives 900. The second call moves the
    // same footer instead of making another.
    this->scroll.setContentSize(CGSizeMake(320, 100));
    twin.setFooterView(this->scroll);
    auto footer = twin.refreshFooterView;
    EXPECT_EQ(footer->frame(), CGRectMake(0, 400, 320, 400)); // short content: at the view's height
    this->scroll.setContentSize(CGSizeMake(320, 900));
    twin.setFooterView(this->scroll);
    EXPECT_EQ(twin.refreshFooterView, footer);
    EXPECT_EQ(footer->frame().origin.y, 900);

    // Stands for the room made for a loading footer; removal must give it back.
    this->scroll.setContentInset(UIEdgeInsets{0, 0, 60, 0});
    twin.removeFooterView(this->scroll);
    EXPECT_EQ(this->scroll.contentInset(), UIEdgeInsets{});
    EXPECT_FALSE(twin.refreshFooterView);
    EXPECT_EQ(footer->superview(), nullptr);
}

TYPED_TEST(TwinTest, TriggersAskTwoTenthsOfASecondLater)
{
    auto& twin = *this->twin;
    // Position 1 asks for a next page and 0 for a fresh one, both 0.2 seconds after the trigger:
    // 0.19 is still too early and the next 0.01 completes it.
    twin.beginToReloadData(1);
    EXPECT_TRUE(twin.reloading);
    RunLoop::main().advance(seconds(0.19));
    EXPECT_TRUE(this->pages->asked.empty());
    RunLoop::main().advance(seconds(0.01));
    twin.beginToReloadData(0);
    RunLoop::main().advance(seconds(0.2));
    EXPECT_EQ(this->pages->asked, (std::vector<bool>{false, true}));
    twin.finishReloadingData(this->scroll);
    EXPECT_FALSE(twin.reloading);

    twin.beginToReloadData(0);
    // Drops the last strong reference while a request is pending. Nothing is left to record a
    // call, so the check is that the delayed request finds no owner and returns quietly.
    this->pages.reset(); // an owner that has gone is not asked
    RunLoop::main().advance(seconds(0.2));
}

TEST(LMRefreshListLoadingView, Rows)
{
    LMRefreshListLoadingView row(CGRectMake(0, 0, 320, 30));
    EXPECT_EQ(row.backgroundColor(), UIColor::rgb255(244, 238, 230));
    // The spinner of 20 is centred in a height of 30, hence 5. The label starts 5 points after the
    // spinner ends: 110 + 20 + 5 = 135.
    EXPECT_EQ(row.m_loadingView->frame(), CGRectMake(110, 5, 20, 20));
    EXPECT_FALSE(row.m_loadingView->isAnimating());
    EXPECT_EQ(row.m_loadingView->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleGray);
    EXPECT_EQ(row.m_titleLabel->frame(), CGRectMake(135, 5, 80, 20));
    EXPECT_EQ(row.m_titleLabel->text(), "正在载入...");
    row.showLoadingView();
    EXPECT_TRUE(row.m_loadingView->isAnimating());
    row.hideLoadingView();
    EXPECT_FALSE(row.m_loadingView->isAnimating());
    // The footer keeps the message up to its first comma and replaces the rest with the hint to
    // tap.
    row.showFailed("网络连接中断，请稍后重试！");
    EXPECT_FALSE(row.m_loadingView->isAnimating());
    EXPECT_EQ(row.m_titleLabel->text(), "网络连接中断，轻点这里重试");
    EXPECT_EQ(row.m_titleLabel->frame(), CGRectMake(0, 5, 320, 20)) << "across the row";
    EXPECT_EQ(row.m_titleLabel->textAlignment(), NSTextAlignmentCenter);
    // Loading after a failure has to undo the text, the frame and the alignment that the failure
    // set.
    row.showLoadingView();
    EXPECT_TRUE(row.m_loadingView->isAnimating());
    EXPECT_EQ(row.m_titleLabel->text(), "正在载入...");
    EXPECT_EQ(row.m_titleLabel->frame(), CGRectMake(135, 5, 80, 20)) << "back beside the spinner";
    EXPECT_EQ(row.m_titleLabel->textAlignment(), NSTextAlignmentLeft);
    row.hideLoadingView();

    const CGFloat w = LoadingIndicator::textWidth("没有更多了");
    // With a title of its own the row centres spinner and text by the measured width, taking 30 +
    // w from 320. The height of 40 puts both at (40 - 20) / 2 = 10.
    LMRefreshListLoadingView titled(CGRectMake(0, 0, 320, 40), "没有更多了");
    EXPECT_EQ(titled.m_loadingView->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleWhite);
    EXPECT_EQ(titled.m_loadingView->frame(), CGRectMake((290 - w) * 0.5, 10, 20, 20));
    EXPECT_EQ(titled.m_titleLabel->frame(), CGRectMake((290 - w) * 0.5 + 25, 10, w, 20));

    // An empty text leaves (320 - 30) / 2 = 145 for the spinner. The label begins 30 further on
    // here, not 25 as in the titled row.
    row.showAivLoadingViewWithText("");
    EXPECT_TRUE(row.m_loadingView->isAnimating());
    EXPECT_EQ(row.m_loadingView->frame(), CGRectMake(145, 5, 20, 20));
    EXPECT_EQ(row.m_titleLabel->frame(), CGRectMake(175, 5, 0, 20));
}

// Paging: each step begins a request or answers one, and says whether the answer is taken.
TEST(ListPaging, AnswersOfAnOlderOrUnexpectedRequestAreDropped)
{
    ListPaging paging;
    // The list's own first request and the screen's overlap: only the newer one's answer counts.
    const auto first = paging.begin(true);
    const auto second = paging.begin(true);
    // Both requests are for the first page, so the page number alone could not tell them apart;
    // beginning the newer one is what makes the older one stale.
    EXPECT_FALSE(paging.wanted(first));
    ASSERT_TRUE(paging.wanted(second));
    paging.taken(second);
    // Taking the answer is what moves the counter on; beginning a request does not, as the next
    // request for page 2 shows.
    EXPECT_EQ(paging.page(), 2);

    // A load-more begun before a pull-to-refresh is stale once the refresh is sent.
    const auto more = paging.begin(false);
    EXPECT_EQ(more.page, 2);
    const auto refresh = paging.begin(true);
    EXPECT_FALSE(paging.wanted(more));
    paging.taken(refresh);
    // The refresh starts the count over, so the next page is 2 again and not 3.
    EXPECT_EQ(paging.page(), 2);

    // Page 2 taken; an answer for page 2 arriving again (a repeated trigger) is not merged twice.
    const auto page2 = paging.begin(false);
    // Both carry page 2, since nothing was taken in between. Once the first is taken the counter
    // stands at 3, and the second no longer matches although it is the newest request.
    const auto page2again = paging.begin(false);
    paging.taken(page2);
    EXPECT_EQ(paging.page(), 3);
    EXPECT_FALSE(paging.wanted(page2again));

    // Rows dropped without a request: the next page is the one holding the first row not shown.
    paging.restartAt(2);
    // The counter stood at 3 and is put back to 2, so the dropped rows are asked for again.
    EXPECT_EQ(paging.begin(false).page, 2);
}

} // namespace
