// The home's lists and its search page with the service out of reach (its port closed): one
// message, then a note on the page that says so and how to try again, no loading sign left
// behind, and a tap or a pull that loads the list once the service is back. The home is written
// to HomeUnreachable.png, with its banner over a failed list to HomeListLost.png, and the search
// page to SearchUnreachable.png.
#include "home/LumoraSearchView.h"
#include "home/LumoraViewController.h"

#include "tests/home/HomeLoopback.h"
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ListSigns.h"

#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"

namespace {

using namespace lumora;

// The note's text colour.
bool isNoteGrey(uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r == g && g == b && r > 120 && r < 190;
}

// How many pixels of `rect` (window points) of the screen drawn at `scale` are the note's grey.
int notePixels(const UIImage& screen, const CGRect& rect, double scale)
{
    int n = 0;
    for (int y = int(rect.minY() * scale); y < int(rect.maxY() * scale); ++y)
        for (int x = int(rect.minX() * scale); x < int(rect.maxX() * scale); ++x)
            n += isNoteGrey(screen.pixelAt(x, y));
    return n;
}

class UnreachableListsTest : public HomeLoopbackTest {
protected:
    void SetUp() override
    {
        HomeLoopbackTest::SetUp();
        UserDefaults::standardUserDefaults().setBool(true, "hadLiveRoom_signinFirstBoot");
        m_port = service.port();
        service.stop();
    }
    void bringServiceBack() { ASSERT_TRUE(service.start(m_port)); }

    std::shared_ptr<LumoraViewController> showHome()
    {
        auto home = std::make_shared<LumoraViewController>();
        window->setRootViewController(home);
        return home;
    }
    static std::shared_ptr<UIView> failureNote(LumoraListView& list) { return EmptyListNote::shownOver(*list.m_quiltView); }
    void failsWithOneMessage(LumoraListView& list) { failsWithOneMessage(list, *list.m_quiltView); }
    // The request of `list`, shown in `page`, fails: its message shows, then passes and leaves
    // the note.
    void failsWithOneMessage(UIView& page, UIView& list)
    {
        ASSERT_TRUE(waitFor([&] { return !messagesShown(page).empty(); }));
        settle();
        EXPECT_EQ(messagesShown(page), std::vector<std::string>{kCannotConnect}) << "one message at a time";
        EXPECT_FALSE(loadingShown(page)) << "the loading sign ends with the failure";
        RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
        EXPECT_TRUE(messagesShown(page).empty());
        auto note = EmptyListNote::shownOver(list);
        ASSERT_TRUE(note) << "the page says why it is empty";
        EXPECT_TRUE(uitest::isVisible(*note));
        EXPECT_TRUE(uitest::findByText(*note, kCannotConnect));
        EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));
    }
    // A finger pulls the list down from `y`.
    static void pullDown(LumoraListView& list, CGFloat y) { uitest::drag(*list.m_quiltView, {160, y}, {160, y + 250}); }
    static void pullDown(UIView& list, CGFloat y) { uitest::drag(list, {160, y}, {160, y + 250}); }

    int m_port = 0;
};

TEST_F(UnreachableListsTest, TheHomeSaysItCannotReachTheServiceAndATapLoadsItOnceBack)
{
    auto home = showHome();
    auto list = home->mainPageView.lock();
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*list));
    window->layoutIfNeeded();
    keepScreenRender("HomeUnreachable.png");

    // A pull from the empty banner's place asks again, and fails the same way.
    pullDown(*list, 40);
    EXPECT_TRUE(list->reloading);
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*list));

    // Back up, a tap on the note loads the home.
    bringServiceBack();
    uitest::tap(*failureNote(*list));
    EXPECT_FALSE(failureNote(*list));
    EXPECT_FALSE(list->m_aivLoadingView->isHidden()) << "the loading row shows while it asks";
    ASSERT_TRUE(waitFor([&] { return list->anchorCount() == 81; }));
    EXPECT_EQ(list->arrBanner.size(), 2u);
    EXPECT_TRUE(messagesShown(*list).empty());
}

// The banner comes and the stars' page is lost on the way: the note sits below the banner, not
// under its edge, and a pull that starts on the banner tries again, the banner kept in its frame.
TEST_F(UnreachableListsTest, WithTheBannerShownTheNoteSitsBelowItAndAPullOnItTriesAgain)
{
    bringServiceBack();
    testkit::DroppingProxy network(service.port(), [](const std::string&, const std::string& body) {
        return body.find("getPopularLiveRoomList") != std::string::npos;
    });
    ASSERT_FALSE(ClientConfig::apply("webRoot = " + network.root()));
    auto home = showHome();
    auto list = home->mainPageView.lock();
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_TRUE(waitFor([&] { return !messagesShown(*list).empty(); }));
    EXPECT_EQ(list->arrBanner.size(), 2u);
    EXPECT_EQ(messagesShown(*list), std::vector<std::string>{kConnectionLost});
    RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
    auto note = failureNote(*list);
    ASSERT_TRUE(note && uitest::isVisible(*note));
    EXPECT_TRUE(uitest::findByText(*note, kConnectionLost));
    auto& banner = *list->arrMarqueeImgView[0];
    ASSERT_TRUE(waitFor([&] { return banner.image() != nullptr; }));

    window->layoutIfNeeded();
    keepScreenRender("HomeListLost.png");
    const auto screen = UIImage::imageWithContentsOfFile((AppFolders::home() / "HomeListLost.png").string());
    ASSERT_TRUE(screen);
    const double scale = screen->pixelWidth() / window->bounds().size.width;
    const CGRect bannerOnScreen = banner.convertRectToView(banner.bounds(), nullptr);
    const CGRect noteOnScreen = note->convertRectToView(note->bounds(), nullptr);
    EXPECT_GE(noteOnScreen.minY(), list->m_containerView->convertRectToView(list->m_containerView->bounds(), nullptr).maxY());
    EXPECT_EQ(notePixels(*screen, bannerOnScreen, scale), 0) << "no word of the note on the banner";
    EXPECT_GT(notePixels(*screen, noteOnScreen, scale), 100) << "the note drawn in full";

    // A pull from the banner asks again; the banner's picture stays in its frame.
    pullDown(*list, banner.convertRectToView(banner.bounds(), list->m_quiltView.get()).midY());
    EXPECT_TRUE(list->reloading);
    EXPECT_EQ(list->m_scrollView->contentOffset(), CGPointMake(0, 0));
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_TRUE(waitFor([&] { return list->anchorCount() == 81; }));
    EXPECT_FALSE(failureNote(*list));
}

// A category of the more tab fails, is pulled in vain, and then the visitor picks 我看过的: its
// login panel shows with no loading sign over it; a pull on a category brings it once back.
TEST_F(UnreachableListsTest, AFailedCategoryLeavesNoLoadingSignAndAPullLoadsItOnceBack)
{
    auto home = showHome();
    home->chooseMoreCategory(0); // 新星
    auto list = home->moreView.lock();
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*list));
    // The pull starts on the note.
    pullDown(*list, failureNote(*list)->center().y);
    EXPECT_TRUE(list->reloading);
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*list));

    home->chooseMoreCategory(6); // 我看过的
    ASSERT_EQ(home->moreView.lock(), list);
    EXPECT_FALSE(list->m_notLoginView->isHidden());
    EXPECT_FALSE(failureNote(*list));
    EXPECT_FALSE(loadingShown(*list));

    home->chooseMoreCategory(0);
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*list));
    bringServiceBack();
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay)); // the earlier pull's arrow settles
    pullDown(*list, 200);
    RunLoop::main().advance(seconds(LumoraListView::kRequestDelay));
    ASSERT_TRUE(waitFor([&] { return list->anchorCount() > 0; }));
    EXPECT_FALSE(failureNote(*list));
}

// The search page's recommendations and a search fail the same way under the header; a pull of
// the cards or a tap on the note asks again.
TEST_F(UnreachableListsTest, TheSearchPageSaysItCannotReachTheServiceAndATapSearchesAgainOnceBack)
{
    auto search = LumoraSearchView::initWithFrame(CGRectMake(0, 0, 320, 455));
    host->view()->addSubview(search);
    UITableView& cards = *search->m_tableView;
    RunLoop::main().advance(seconds(LumoraSearchView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*search, cards));
    EXPECT_GE(EmptyListNote::shownOver(cards)->frame().origin.y, LumoraSearchView::kHeaderHeight)
        << "the note lies under 本周推荐";
    keepScreenRender("SearchUnreachable.png");

    pullDown(cards, EmptyListNote::shownOver(cards)->center().y);
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*search, cards));

    search->m_searchBar->setText("星");
    search->searchBarSearchButtonClicked(search->m_searchBar.get());
    EXPECT_FALSE(EmptyListNote::shownOver(cards)) << "the note went with the recommendations";
    RunLoop::main().advance(seconds(LumoraSearchView::kRequestDelay));
    ASSERT_NO_FATAL_FAILURE(failsWithOneMessage(*search, cards));

    bringServiceBack();
    const nlohmann::json star = {{"userId", "30001"}, {"roomId", "40001"}, {"nickName", "星星"}, {"starLevel", "3"}};
    service.setReply("MobileService.StarService.getSomeStar", {{"status", 1}, {"data", nlohmann::json::array({star})}});
    uitest::tap(*EmptyListNote::shownOver(cards));
    EXPECT_FALSE(EmptyListNote::shownOver(cards));
    EXPECT_TRUE(loadingShown(*search)) << "the loading row shows while it asks";
    ASSERT_TRUE(waitFor([&] { return search->searchCount() == 1; }));
    EXPECT_FALSE(EmptyListNote::shownOver(cards));
    EXPECT_TRUE(messagesShown(*search).empty());
}

} // namespace
