#include "home/CustomStarTopCell.h"
#include "home/TopViewController.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/shell/ui/HomeOnlyShell.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/ServiceCalls.h"

#include "account/UserCenterViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/web/UIWebView.h"
#include "shell/app/AccountScreensInstall.h"
#include "shell/ui/BundleImage.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ListSigns.h"
#include "tests/testkit/PhotoDisc.h"
#include "tools/standin/StarPages.h"

#include "platform/ui/testing/Touches.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LMRefreshListLoadingView.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace lumora;

struct TopViewControllerTest : ServiceLoopbackTest {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<TopViewController> screen = std::make_shared<TopViewController>();
    std::shared_ptr<HomeOnlyShell> shell; // the shell knows it only weakly

    // Opens the screen; its table asks for the first list a tenth of a second later.
    void open()
    {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        RunLoop::main().advance(seconds(0.1));
    }
    UITableView& table() { return *screen->m_tableView->m_tableView; }
    bool rowsShown(int count)
    {
        return waitFor([&] { return table().numberOfRowsInSection(0) == count; });
    }
    // Fills the visible cells, waits the photo delay and serves until `done`.
    bool photosUntil(const std::function<bool()>& done)
    {
        table().layoutIfNeeded();
        RunLoop::main().advance(seconds(TopViewController::kPhotoDelay));
        return waitFor(done);
    }
    std::shared_ptr<CustomStarTopCell> starCell(int row)
    {
        return std::dynamic_pointer_cast<CustomStarTopCell>(table().cellForRowAtIndexPath({0, row}));
    }
    std::vector<std::string> methods()
    {
        std::vector<std::string> names;
        for (const auto& call : serviceCalls(service))
            names.push_back(call.mtd);
        return names;
    }
    // The path the service answers a row's photo at.
    static std::string photoPath(const RankedUserInfo& user)
    {
        const std::string logo = user.userLogo.value_or("");
        const size_t host = logo.find("//");
        return logo.substr(std::min(logo.size(), logo.find('/', host == std::string::npos ? 0 : host + 2)));
    }
    std::shared_ptr<LMRefreshListLoadingView> footer() { return screen->m_tableView->loadingFooter(); }
    size_t giftPagesAsked() { return calls("MobileService.GiftWeekStarService.getNowWeekCharts").size(); }
    // The list scrolled to its end, as a finger leaves it: a footer that comes into sight asks
    // for the next page.
    void scrollToTheEnd() { table().setContentOffset(table().maximumContentOffset()); }
    // Whether the rows from the first on fill the table.
    bool firstRowsFillTheTable()
    {
        table().layoutIfNeeded();
        const auto shown = table().indexPathsForVisibleRows();
        const CGFloat rowsInSight = table().bounds().size.height / TopViewController::kRowHeight;
        return table().contentOffset().y == 0 && !shown.empty() && shown.front().row == 0 &&
               shown.size() >= size_t(rowsInSight);
    }
    void renderTo(const char* name) { ViewRenderer::renderToPNG(*screen->view(), (AppFolders::home() / name).string()); }
    // Opens the screen as the drawer's centre, with the user pages its rows open.
    std::shared_ptr<DrawerController> openInDrawer(const std::shared_ptr<UIViewController>& menu)
    {
        shell = std::make_shared<HomeOnlyShell>();
        shell->setValue(screen, "topViewController");
        shell->setValue(menu, "leftMenuViewController");
        AppShell::install(shell);
        installAccountScreens();
        auto drawer = std::make_shared<DrawerController>(screen, menu);
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        RunLoop::main().advance(seconds(0.1));
        return drawer;
    }
    // Taps the row and lets the user page slide in.
    std::shared_ptr<UserCenterViewController> openUserPage(int row)
    {
        screen->hvTableViewDidSelectRowAtIndexPath(&table(), {0, row});
        RunLoop::main().advance(seconds(0.5));
        return std::dynamic_pointer_cast<UserCenterViewController>(screen->m_userPage);
    }
};

TEST_F(TopViewControllerTest, OpensOnTheDaysStarsAndKeepsEachKindsRowsAcrossSwitches)
{
    {
        // The first list is held back, so that the loading view is seen while it is asked for.
        HeldReplies held(service, HeldReplies::method("MobileService.StarService.getDay"));
        open();
        ASSERT_TRUE(held.waitUntilHeld());
        EXPECT_FALSE(screen->m_tableView->m_aivLoadingView->isHidden());
    }
    ASSERT_TRUE(rowsShown(12));
    auto calls = serviceCalls(service);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mtd, "MobileService.StarService.getDay");
    EXPECT_EQ(calls[0].args, nlohmann::json::object());
    EXPECT_EQ(screen->topTitleLabel->text(), "日榜");
    EXPECT_TRUE(screen->m_tableView->m_aivLoadingView->isHidden());

    screen->actionRichTop(nullptr);
    EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    ASSERT_TRUE(rowsShown(10));
    screen->actionStarTop(nullptr);
    EXPECT_EQ(table().numberOfRowsInSection(0), 12);
    screen->actionDay(nullptr); // the period already chosen only closes the menu
    settle();
    EXPECT_EQ(methods(), (std::vector<std::string>{"MobileService.StarService.getDay", "MobileService.RichService.getDay"}));

    // A period change hides the rows until its list arrives; the rich list, loaded for the
    // day, is loaded again for the week when it is shown.
    screen->actionWeek(nullptr);
    EXPECT_EQ(screen->topTitleLabel->text(), "周榜");
    EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    ASSERT_TRUE(rowsShown(18));
    screen->actionRichTop(nullptr);
    ASSERT_TRUE(rowsShown(15));
    EXPECT_EQ(methods().back(), "MobileService.RichService.getWeek");
}

TEST_F(TopViewControllerTest, GiftRankingLoadsPagesOfFifteenWhileTheyAreFull)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    screen->actionGiftTop(nullptr);
    EXPECT_EQ(screen->topTitleLabel->text(), "本周");
    ASSERT_TRUE(rowsShown(15));
    EXPECT_TRUE(screen->m_tableView->footerView());
    screen->startAsyncRequestData(false); // the footer scrolled into view
    ASSERT_TRUE(rowsShown(30));
    screen->startAsyncRequestData(false);
    ASSERT_TRUE(rowsShown(37));
    EXPECT_FALSE(screen->m_tableView->footerView());

    auto calls = serviceCalls(service);
    ASSERT_EQ(calls.size(), 4u);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(calls[page].mtd, "MobileService.GiftWeekStarService.getNowWeekCharts");
        EXPECT_EQ(calls[page].args, (nlohmann::json{{"page", std::to_string(page)}, {"pageSize", "15"}}));
    }

    // Coming back to a loaded gift ranking finds it as it was left, without a request: after
    // its last page, no footer that would spin for a page there is not.
    screen->actionStarTop(nullptr);
    screen->actionGiftTop(nullptr);
    EXPECT_FALSE(screen->m_tableView->footerView());
    EXPECT_EQ(table().numberOfRowsInSection(0), 37);
    settle();
    EXPECT_EQ(serviceCalls(service).size(), 4u);

    // A pull-to-refresh asks for the first page again and replaces the rows.
    screen->startAsyncRequestData(true);
    ASSERT_TRUE(rowsShown(15));
    EXPECT_EQ(serviceCalls(service).back().args, (nlohmann::json{{"page", "1"}, {"pageSize", "15"}}));

    // Last week holds exactly one page: the empty second page removes the footer, rows stay.
    screen->actionLastWeek(nullptr);
    EXPECT_EQ(screen->topTitleLabel->text(), "上周");
    ASSERT_TRUE(rowsShown(15));
    screen->startAsyncRequestData(false);
    ASSERT_TRUE(waitFor([&] { return !screen->m_tableView->footerView(); }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 15);
    EXPECT_EQ(serviceCalls(service).back().args, (nlohmann::json{{"page", "2"}, {"pageSize", "15"}}));
}

// A gift page that could not be had is said in the gift ranking's footer, whether it failed while
// the gifts were shown or while another kind was; a switch to another kind and back keeps the
// words, with the footer in sight, and asks for nothing, until a tap on the footer asks again.
TEST_F(TopViewControllerTest, AFailedGiftPagesWordsStayAcrossSwitchesUntilATapAsks)
{
    struct Case {
        const char* what;
        bool failsAway; // the page's failure arrives while the stars are shown
    } cases[] = {{"service-closed", false}, {"service-closed-while-away", true}};
    const std::string words = LMRefreshListLoadingView::failedText(kCannotConnect);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen = std::make_shared<TopViewController>();
        open();
        ASSERT_TRUE(rowsShown(12));
        screen->actionGiftTop(nullptr);
        ASSERT_TRUE(rowsShown(15));
        ASSERT_TRUE(waitFor([&] { return !screen->m_tableView->isRequestingData; }));

        const int port = service.port();
        service.stop();
        scrollToTheEnd();
        if (c.failsAway)
            screen->actionStarTop(nullptr);
        ASSERT_TRUE(waitFor([&] { return !screen->m_tableView->isRequestingData; }));
        settle();
        ASSERT_TRUE(service.start(port));
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));

        const size_t asked = giftPagesAsked();
        if (!c.failsAway)
            screen->actionStarTop(nullptr);
        ASSERT_TRUE(rowsShown(12));
        screen->actionGiftTop(nullptr);
        settle();
        ASSERT_TRUE(footer());
        EXPECT_EQ(footer()->m_titleLabel->text(), words);
        EXPECT_TRUE(uitest::isVisible(*footer()->m_titleLabel));
        EXPECT_FALSE(loadingShown(*screen->view())) << "no spinner where nothing is asked";
        EXPECT_EQ(giftPagesAsked(), asked) << "a switch of kinds asks for no page";
        EXPECT_EQ(table().numberOfRowsInSection(0), 15);
        window->layoutIfNeeded();
        keepRender(*screen->view(), std::string("rankings-gift-failed-after-switch-") + c.what + ".png");

        uitest::tap(*footer());
        EXPECT_TRUE(loadingShown(*footer()));
        ASSERT_TRUE(rowsShown(30));
        EXPECT_EQ(giftPagesAsked(), asked + 1);
    }
}

// A gift page wanted without a network is not asked: a passing message says so, the rows stay
// and the footer goes, so that no further page is asked, across switches of kinds too, until a
// fresh load puts it back.
TEST_F(TopViewControllerTest, AGiftPageWithoutNetworkRemovesTheFooterUntilAFreshLoad)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    screen->actionGiftTop(nullptr);
    ASSERT_TRUE(rowsShown(15));
    ASSERT_TRUE(waitFor([&] { return !screen->m_tableView->isRequestingData; }));
    const size_t asked = giftPagesAsked();

    Reachability::setOverride(NetworkStatus::NotReachable);
    scrollToTheEnd();
    EXPECT_EQ(messagesShown(*screen->view()), std::vector<std::string>{"网络不可用，请检查！"});
    EXPECT_FALSE(screen->m_tableView->footerView());
    EXPECT_FALSE(screen->m_tableView->isRequestingData);
    EXPECT_FALSE(EmptyListNote::shownOver(*screen->m_tableView)) << "the rows stay, with nothing over them";
    EXPECT_EQ(table().numberOfRowsInSection(0), 15);
    RunLoop::main().advance(seconds(ProgressHUD::kAnimationDuration)); // the message faded in
    window->layoutIfNeeded();
    keepRender(*screen->view(), "rankings-gift-next-page-offline.png");
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds));

    screen->actionStarTop(nullptr);
    ASSERT_TRUE(rowsShown(12));
    screen->actionGiftTop(nullptr);
    EXPECT_EQ(table().numberOfRowsInSection(0), 15);
    scrollToTheEnd();
    settle();
    EXPECT_FALSE(screen->m_tableView->footerView());
    EXPECT_EQ(giftPagesAsked(), asked) << "no further page until a fresh load";

    screen->startAsyncRequestData(true); // a pull
    ASSERT_TRUE(waitFor([&] { return giftPagesAsked() == asked + 1 && footer(); }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 15);
}

// After the gift ranking's second page, the stars and the rich users each open at their own top,
// their first rows filling the table, and the gifts open again where the user left them; a
// kind's new rows, for another period, open at their top too.
TEST_F(TopViewControllerTest, EachKindOpensAtItsOwnTopOrWhereTheUserLeftIt)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    screen->actionGiftTop(nullptr);
    ASSERT_TRUE(rowsShown(15));
    scrollToTheEnd();
    ASSERT_TRUE(rowsShown(30));
    ASSERT_TRUE(waitFor([&] { return !screen->m_tableView->isRequestingData; }));
    table().setContentOffset(CGPointMake(0, table().rectForRowAtIndexPath({0, 20}).minY()));
    const CGPoint leftAt = table().contentOffset();
    const size_t asked = giftPagesAsked();

    screen->actionStarTop(nullptr);
    EXPECT_TRUE(firstRowsFillTheTable()) << table().contentOffset().y;
    window->layoutIfNeeded();
    keepRender(*screen->view(), "rankings-stars-after-gift-pages.png");
    screen->actionRichTop(nullptr);
    ASSERT_TRUE(rowsShown(10));
    EXPECT_TRUE(firstRowsFillTheTable()) << table().contentOffset().y;

    screen->actionGiftTop(nullptr);
    EXPECT_EQ(table().numberOfRowsInSection(0), 30);
    EXPECT_EQ(table().contentOffset().y, leftAt.y);
    table().layoutIfNeeded();
    EXPECT_EQ(table().indexPathsForVisibleRows().front().row, 20);
    settle();
    EXPECT_EQ(giftPagesAsked(), asked);

    // The stars, scrolled down, then shown for the week.
    screen->actionStarTop(nullptr);
    scrollToTheEnd();
    ASSERT_GT(table().contentOffset().y, 0);
    screen->actionWeek(nullptr);
    ASSERT_TRUE(rowsShown(18));
    EXPECT_TRUE(firstRowsFillTheTable()) << table().contentOffset().y;
}

// The day's list answers after the week's: it must not land under "周榜".
TEST_F(TopViewControllerTest, AnOlderPeriodsAnswerArrivingLastIsDropped)
{
    HeldReplies held(service, HeldReplies::method("MobileService.StarService.getDay"));
    open();
    ASSERT_TRUE(held.waitUntilHeld());
    screen->actionWeek(nullptr);
    ASSERT_TRUE(rowsShown(18));
    const auto weeksFirst = screen->arrTopStar[0]->nickName;
    held.release();
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait));
    settle();
    EXPECT_EQ(table().numberOfRowsInSection(0), 18);
    ASSERT_EQ(screen->arrTopStar.size(), 18u);
    EXPECT_EQ(screen->arrTopStar[0]->nickName, weeksFirst);
    EXPECT_EQ(screen->topTitleLabel->text(), "周榜");
}

// A photo asked for a day row arrives after the week's list took the row: it stays with its
// own record and never reaches the cell that now shows another star.
TEST_F(TopViewControllerTest, APhotoArrivingLateStaysWithItsRecord)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    auto dayStar = screen->arrTopStar[0];
    HeldReplies held(service, HeldReplies::path(photoPath(*dayStar)));
    table().layoutIfNeeded();
    RunLoop::main().advance(seconds(TopViewController::kPhotoDelay));
    ASSERT_TRUE(held.waitUntilHeld());

    screen->actionWeek(nullptr);
    ASSERT_TRUE(rowsShown(18));
    auto weekStar = screen->arrTopStar[0];
    ASSERT_TRUE(photosUntil([&] { return weekStar->starPhoto != nullptr; }));
    held.release();
    ASSERT_TRUE(waitFor([&] { return dayStar->starPhoto != nullptr; }));
    ASSERT_TRUE(starCell(0));
    EXPECT_EQ(starCell(0)->starImage, weekStar->starPhoto);
    EXPECT_NE(weekStar->starPhoto, dayStar->starPhoto);
}

TEST_F(TopViewControllerTest, AFailedPhotoKeepsNoPictureAndIsNotAskedAgain)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    auto broken = screen->arrTopStar[6]; // its photo is no picture on the service
    ASSERT_TRUE(photosUntil([&] { return broken->photoFailed; }));
    EXPECT_FALSE(broken->starPhoto);
    ASSERT_TRUE(starCell(6));
    EXPECT_FALSE(starCell(6)->starImage); // the default photo is drawn

    auto missingAsked = [&] {
        int asked = 0;
        for (const auto& r : service.requests())
            asked += r.path == photoPath(*broken);
        return asked;
    };
    const int before = missingAsked();
    table().reloadData();
    photosUntil([] { return true; });
    settle();
    EXPECT_EQ(missingAsked(), before);
}

// A star's row opens that user's page over the drawer, which has no menu meanwhile and gets it
// back when the page has slid out; a gift's row opens nothing.
TEST_F(TopViewControllerTest, AStarRowOpensItsUsersPageAndAGiftRowNothing)
{
    auto menu = std::make_shared<UIViewController>();
    auto drawer = openInDrawer(menu);
    ASSERT_TRUE(rowsShown(12));
    auto userPage = openUserPage(2);
    ASSERT_TRUE(userPage);
    EXPECT_EQ(userPage->ID, screen->arrTopStar[2]->userId);
    EXPECT_TRUE(userPage->isOther);
    EXPECT_EQ(userPage->view()->superview(), drawer->view().get());
    EXPECT_EQ(userPage->view()->frame().origin.x, 0);
    EXPECT_FALSE(drawer->leftDrawerViewController());

    userPage->leftDrawerButtonPress(nullptr);
    RunLoop::main().advance(seconds(0.3));
    EXPECT_FALSE(userPage->view()->superview());
    EXPECT_EQ(drawer->leftDrawerViewController(), menu);
    drawer->openDrawerSide(DrawerSide::Left, false);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);

    screen->actionGiftTop(nullptr);
    ASSERT_TRUE(rowsShown(15));
    screen->hvTableViewDidSelectRowAtIndexPath(&table(), {0, 0});
    EXPECT_EQ(screen->m_userPage, userPage);
}

TEST_F(TopViewControllerTest, AStarRowsUserPageShowsTheAvatarAndTheLevelBadges)
{
    openInDrawer(std::make_shared<UIViewController>());
    ASSERT_TRUE(rowsShown(12));
    auto userPage = openUserPage(1);
    ASSERT_TRUE(userPage);
    ASSERT_TRUE(waitFor([&] { return userPage->userID->text() == screen->arrTopStar[1]->userId; }));
    EXPECT_TRUE(waitFor([&] { return userPage->headimage->image() != BundleImage::named(ProfilePage::kNoPhotoImage); }));
    for (auto* badge : {userPage->currentstarimgweb.get(), userPage->currentrichesimgweb.get()}) {
        ASSERT_TRUE(badge);
        EXPECT_TRUE(waitFor([&] { return !badge->isHidden(); })) << "the badge's page never loaded";
    }
    keepRender(*userPage->view(), "rankings-user-page.png");
}

// The day's first star's page counts his fans, also once the demo's follows are made (he follows
// the demo user; nobody the demo names follows him).
TEST_F(TopViewControllerTest, TheDaysFirstStarsPageCountsHisFansAfterTheDemosFollows)
{
    service.seedDemoData();
    openInDrawer(std::make_shared<UIViewController>());
    ASSERT_TRUE(rowsShown(12));
    ASSERT_EQ(screen->arrTopStar[0]->nickName, "小鹿唱歌");
    auto userPage = openUserPage(0);
    ASSERT_TRUE(userPage);
    EXPECT_TRUE(waitFor([&] { return userPage->myfansnum->text() == "2380"; })) << userPage->myfansnum->text();
    EXPECT_TRUE(waitFor([&] { return userPage->headimage->image() != BundleImage::named(ProfilePage::kNoPhotoImage); }));
    keepRender(*userPage->view(), "rankings-first-star-fans.png");
}

// Where in a photo's box the default silhouette has its light ground, its dark head, the ground
// beside the head and its dark shoulders.
std::vector<uint32_t> silhouetteSamples(const UIImage& picture, const CGRect& box, double scale)
{
    std::vector<uint32_t> samples;
    for (auto [fx, fy] : {std::pair{0.5, 0.1}, {0.5, 0.4}, {0.15, 0.5}, {0.5, 0.85}})
        samples.push_back(picture.pixelAt(int((box.minX() + fx * box.width()) * scale),
                                          int((box.minY() + fy * box.height()) * scale)));
    return samples;
}

int channelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST_F(TopViewControllerTest, APhotolessStarsUserPageShowsTheSilhouetteOfItsRow)
{
    openInDrawer(std::make_shared<UIViewController>());
    ASSERT_TRUE(rowsShown(12));
    auto star = screen->arrTopStar[6]; // its photo is no picture on the service
    ASSERT_TRUE(photosUntil([&] { return star->photoFailed; }));
    const auto row = ViewRenderer::render(*starCell(6), 2);
    const auto inRow = silhouetteSamples(*row, CGRectMake(41, 14, 38, 38), 2);

    auto userPage = openUserPage(6);
    ASSERT_TRUE(userPage);
    const std::string missing = photoPath(*star);
    auto photoAsked = [&] {
        int asked = 0;
        for (const auto& r : service.requests())
            asked += r.path == missing;
        return asked;
    };
    ASSERT_TRUE(waitFor([&] { return photoAsked() >= 2; })) << "the page asks for the photo the row could not get";
    settle();
    keepRender(*userPage->view(), "rankings-user-page-no-photo.png");
    const auto page = UIImage::imageWithContentsOfFile((AppFolders::home() / "rankings-user-page-no-photo.png").string());
    ASSERT_TRUE(page);
    const auto& head = *userPage->headimage;
    const auto onPage = silhouetteSamples(*page, head.convertRectToView(head.bounds(), userPage->view().get()), 2);
    for (size_t i = 0; i < inRow.size(); ++i)
        EXPECT_LE(channelDistance(onPage[i], inRow[i]), 12) << "sample " << i;
    EXPECT_GT(channelDistance(onPage[0], onPage[1]), 40) << "a head, not an even square";
}

// With the service's port closed each kind says once that it failed and leaves no loading sign
// (the gift kind's footer among them); its page then says so, and once the service is back a tap
// on that loads the rows.
TEST_F(TopViewControllerTest, AKindThatCannotReachTheServiceSaysSoAndATapLoadsItOnceBack)
{
    const int port = service.port();
    service.stop();
    open();
    for (auto choose : {&TopViewController::actionStarTop, &TopViewController::actionGiftTop}) {
        ((*screen).*choose)(nullptr);
        ASSERT_TRUE(waitFor([&] { return !messagesShown(*screen->view()).empty(); }));
        settle();
        EXPECT_EQ(messagesShown(*screen->view()), std::vector<std::string>{"无法连接服务器，请稍后重试！"});
        EXPECT_FALSE(loadingShown(*screen->view())) << "the loading sign ends with the failure";
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
        auto note = EmptyListNote::shownOver(*screen->m_tableView);
        ASSERT_TRUE(note);
        EXPECT_TRUE(uitest::isVisible(*note));
        EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));
    }
    keepRender(*screen->view(), "rankings-unreachable.png");

    ASSERT_TRUE(service.start(port));
    uitest::tap(*EmptyListNote::shownOver(*screen->m_tableView));
    EXPECT_FALSE(EmptyListNote::shownOver(*screen->m_tableView));
    ASSERT_TRUE(rowsShown(15));
    screen->actionStarTop(nullptr);
    EXPECT_FALSE(EmptyListNote::shownOver(*screen->m_tableView)) << "the note went with the gift kind";
    ASSERT_TRUE(rowsShown(12));
}

// A ranked star is the home's star: the day's first is the home grid's first, under the same
// name and with the same room.
TEST_F(TopViewControllerTest, TheDaysFirstStarIsTheHomesFirstUnderHisNameAndRoom)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    const nlohmann::json home = StarPages::page("popular", 1, 1).at(0);
    const auto& first = *screen->arrTopStar[0];
    EXPECT_EQ(first.userId, home["userId"].get<std::string>());
    EXPECT_EQ(first.nickName, home["nickName"].get<std::string>());
    EXPECT_EQ(first.roomId, home["roomId"].get<std::string>());
    ASSERT_TRUE(photosUntil([&] { return first.starPhoto != nullptr; }));
    keepRender(*screen->view(), "rankings-home-star.png");
}

// A photo wider or taller than its round frame is cut to it, not squeezed: the disc in the middle
// of the stand-in's photos stays round, a third of the frame from its centre each way.
TEST_F(TopViewControllerTest, APhotoNotSquareIsCutToItsFrameNotSqueezed)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    table().layoutIfNeeded();
    // The rows wholly on screen whose photos ("star/<w>x<h>/...") are not square.
    auto placeOf = [&](int row) {
        return table().convertRectToView(table().rectForRowAtIndexPath({0, row}), screen->view().get());
    };
    std::vector<int> rows;
    for (const NSIndexPath& path : table().indexPathsForVisibleRows()) {
        if (placeOf(path.row).maxY() > screen->view()->bounds().maxY())
            continue;
        const std::string logo = screen->arrTopStar[path.row]->userLogo.value_or("");
        int w = 0, h = 0;
        const size_t at = logo.find("/star/");
        if (at != std::string::npos && std::sscanf(logo.c_str() + at, "/star/%dx%d/", &w, &h) == 2 && w != h)
            rows.push_back(path.row);
    }
    ASSERT_GE(rows.size(), 2u) << "photos of other shapes on screen";
    ASSERT_TRUE(photosUntil([&] {
        return std::all_of(rows.begin(), rows.end(), [&](int row) { return screen->arrTopStar[row]->starPhoto != nullptr; });
    }));
    keepRender(*screen->view(), "rankings-photos.png");
    const auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / "rankings-photos.png").string());
    ASSERT_TRUE(drawn);
    for (int row : rows) {
        SCOPED_TRACE(*screen->arrTopStar[row]->userLogo);
        const CGRect place = placeOf(row);
        const CGRect frame = CGRectMake(place.origin.x + 41, place.origin.y + 14, 38, 38);
        for (double reach : testkit::discReach(*drawn, frame, UIScreen::mainScreen().scale()))
            EXPECT_NEAR(reach, frame.size.height / 3, 1.5);
    }
}

TEST_F(TopViewControllerTest, EachKindRendersToPNG)
{
    open();
    ASSERT_TRUE(rowsShown(12));
    ASSERT_TRUE(photosUntil([&] { return screen->arrTopStar[0]->starPhoto != nullptr; }));
    renderTo("rankings-stars.png");
    screen->actionRichTop(nullptr);
    ASSERT_TRUE(rowsShown(10));
    ASSERT_TRUE(photosUntil([&] { return screen->arrTopRicher[0]->starPhoto != nullptr; }));
    renderTo("rankings-rich.png");
    screen->actionGiftTop(nullptr);
    ASSERT_TRUE(rowsShown(15));
    ASSERT_TRUE(photosUntil([&] { return screen->arrTopGift[0]->giftPhoto != nullptr; }));
    renderTo("rankings-gifts.png");
    screen->actionTop(nullptr);
    renderTo("rankings-week-menu.png");
    EXPECT_TRUE(std::filesystem::exists(AppFolders::home() / "rankings-week-menu.png"));
}

} // namespace
