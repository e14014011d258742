/*
 * Drives the star search view against a loopback service and checks what it lists, shows and asks
 * for. Each test gets a fresh view on the host screen, usually waits for the six recommendations,
 * then searches and waits for the count that the search reply gives. Both kinds of list land in
 * the same arrSearch, so counts and names tell which one is shown. The waits advance the main run
 * loop by the view's request delay, so whatever is checked straight after a search is the state
 * before its answer.
 */
#include "home/LumoraSearchView.h"

#include "home/StarListCell.h"
#include "tests/home/HomeLoopback.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/SearchBoxInk.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/ui/UIScreen.h"
#include "room/LiveViewController.h"
#include "service/HttpRequestMethod.h"
#include "shell/ui/BundleImage.h"
#include "showroom/QivLivingStarViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using namespace lumora;
using json = nlohmann::json;

// Values of the request field mtd. They serve to replace a reply, to hold one back and to pick out
// recorded requests.
constexpr const char* kSearch = "MobileService.StarService.getSomeStar";
constexpr const char* kRecommend = "MobileService.StarService.getRecStar";

class LumoraSearchViewTest : public HomeLoopbackTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next lines need its host.
        HomeLoopbackTest::SetUp();
        view = LumoraSearchView::initWithFrame(CGRectMake(0, 0, 320, 455));
        host->view()->addSubview(view);
    }
    // Six stars are what the service recommends by default. The recommendations have their own
    // method name, so a test may replace the search reply beforehand and still wait here.
    bool recommendations() { return advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 6; }); }
    // Calls the search button's handler directly. searchBarTextDidChange is not called here; a
    // test that needs it calls it by hand.
    void search(const std::string& text)
    {
        view->m_searchBar->setText(text);
        view->searchBarSearchButtonClicked(view->m_searchBar.get());
    }
    // The search requests the service received, by their text.
    std::vector<std::string> searchedTexts() const
    {
        std::vector<std::string> texts;
        // The count check comes first because at() throws on a request without mtd. The args are
        // percent-escaped JSON; if they cannot be unescaped they are read as {}, whose str is
        // null, and turning null into a string throws, so a malformed search fails the test
        // instead of being skipped.
        for (const auto& request : service.requests())
            if (request.fields.count("mtd") && request.fields.at("mtd") == kSearch)
                texts.push_back(json::parse(percentUnescape(request.fields.at("args")).value_or("{}"))["str"]);
        return texts;
    }
    // The user ids run on from 30001 while all the stars share one room and level: stars(5) gives
    // 30001 to 30005, named 星0 to 星4.
    static json stars(int count, const std::string& roomId = "40001", const char* level = "3")
    {
        json found = json::array();
        for (int i = 0; i < count; ++i)
            found.push_back({{"userId", std::to_string(30001 + i)}, {"roomId", roomId}, {"userLogo", "star/64x64/1.png"},
                             {"nickName", "星" + std::to_string(i)}, {"starLevel", level}});
        return {{"status", 1}, {"data", found}};
    }

    // The card showing the star, among the visible rows.
    std::shared_ptr<StarSearchCell> cardOf(const std::string& userId) const
    {
        // A card's tag is its star's index in arrSearch plus one, so tag 1 means arrSearch[0]. The
        // hidden check stands before the lookup so that the tag of a spare card is not used as an
        // index. A star whose row is not visible gives nullptr.
        for (const auto& row : view->m_tableView->visibleCells())
            for (const auto& subview : row->contentView().subviews())
                if (auto card = std::dynamic_pointer_cast<StarSearchCell>(subview);
                    card && !card->isHidden() && view->arrSearch[static_cast<size_t>(card->tag() - 1)]->userId == userId)
                    return card;
        return nullptr;
    }

    std::shared_ptr<LumoraSearchView> view;
};

TEST_F(LumoraSearchViewTest, ATrimmedTextIsSearchedAndBlanksAreNot)
{
    ASSERT_TRUE(recommendations());
    search(" \t ");
    // The whole delay passes, so that a request wrongly scheduled for the blanks would have gone
    // out by now.
    RunLoop::main().advance(seconds(LumoraSearchView::kRequestDelay));
    EXPECT_EQ(view->searchCount(), 6) << "blanks change nothing";
    search("  小鹿 ");
    // The old stars go as soon as the search starts, not when its answer comes, and the header
    // changes with them.
    EXPECT_EQ(view->searchCount(), 0);
    EXPECT_EQ(view->m_searchView->frame().size.height, LumoraSearchView::kSearchHeaderHeight);
    EXPECT_TRUE(view->m_recommendTextView->isHidden());
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 17; }));
    // The single entry proves two things: the spaces were trimmed before sending, and the blank
    // search sent nothing.
    EXPECT_EQ(searchedTexts(), std::vector<std::string>{"小鹿"});
    EXPECT_EQ(view->arrSearch[0]->imgPath, service.imageHost() + "star/99x99/20001.png");
}

// Two cards stand in a row, so five stars need three rows and leave the second card of the last
// row over.
TEST_F(LumoraSearchViewTest, FiveStarsFillThreeRowsAndTheSixthCardIsHidden)
{
    service.setReply(kSearch, stars(5, "40001", "40"));
    ASSERT_TRUE(recommendations());
    search("星");
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 5; }));
    EXPECT_EQ(view->m_tableView->numberOfRowsInSection(0), 3);
    // The row is asked of the view itself, so it need not be scrolled into sight.
    auto last = view->tableViewCellForRowAtIndexPath(view->m_tableView.get(), NSIndexPath::indexPathForRow(2, 0));
    auto cards = last->contentView().subviews();
    // The spare card stays in the row and is only hidden, so both are counted here.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_FALSE(cards[0]->isHidden());
    EXPECT_TRUE(cards[1]->isHidden());
    auto fifth = std::static_pointer_cast<StarSearchCell>(cards[0]);
    EXPECT_EQ(fifth->roomIdLabel->text(), "房间号: 40001");
    EXPECT_EQ(fifth->starLevelImgView->image(), UIImage::imageNamed(StarListCell::levelIconPath(35)))
        << "level 40 shows the icon of 35";
}

TEST_F(LumoraSearchViewTest, NothingFoundShowsThePanelAndEmptyingTheFieldBringsTheRecommendationsBack)
{
    ASSERT_TRUE(recommendations());
    search("谁也不是");
    // An empty list alone would not show that the answer came, as the search has already emptied
    // it; the panel appears only with the answer.
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return !view->m_notFindView->isHidden(); }));
    EXPECT_EQ(view->searchCount(), 0);

    view->searchBarTextDidChange(view->m_searchBar.get(), "");
    EXPECT_TRUE(view->m_notFindView->isHidden());
    EXPECT_FALSE(view->m_recommendTextView->isHidden());
    EXPECT_EQ(view->m_searchView->frame().size.height, LumoraSearchView::kHeaderHeight);
    // This second call comes before any time has passed, while the request started by the first
    // one is still unanswered.
    view->searchBarTextDidChange(view->m_searchBar.get(), "");
    ASSERT_TRUE(recommendations());
    int asked = 0;
    for (const auto& request : service.requests())
        asked += request.fields.count("mtd") && request.fields.at("mtd") == kRecommend;
    // One request was made when the view first appeared and one when the field was emptied.
    EXPECT_EQ(asked, 2) << "emptying the field again while the recommendations come asks nothing";
}

TEST_F(LumoraSearchViewTest, ALateRecommendationAnswerDoesNotMixIntoASearch)
{
    // Holds back the answer to the first recommendation request, so that the search started after
    // it is answered before it.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method(kRecommend)));
    RunLoop::main().advance(seconds(LumoraSearchView::kRequestDelay));
    ASSERT_TRUE(held.waitUntilHeld());
    search("小鹿");
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 17; }));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    // Had the late answer been added, the count would be 17 + 6 = 23; had it replaced the results,
    // 6. The names below also rule out a swap that keeps the count.
    EXPECT_EQ(view->searchCount(), 17);
    for (const auto& star : view->arrSearch)
        EXPECT_NE(star->nickName.find("小鹿"), std::string::npos) << star->nickName;
}

TEST_F(LumoraSearchViewTest, TheShowRoomGoesThroughThePlayStatusAndEveryOtherStarToItsLiveRoom)
{
    // The room id is what makes this star the show room. The recommendations do not use this
    // reply, so the first tap below still meets ordinary stars.
    service.setReply(kSearch, stars(1, "1017921"));
    ASSERT_TRUE(recommendations());
    // tapped counts from one, like the card tags: 4 is the fourth recommendation, user 20004.
    view->tapped(4); // an offline star opens its live room all the same
    auto room = std::dynamic_pointer_cast<LiveViewController>(presented());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->curItem().userId, "20004");
    // The first room must be gone before the second tap, or the wait for a presented screen would
    // be met by the old one.
    host->dismissViewControllerAnimated(false);
    RunLoop::main().advance(seconds(0.5));

    service.setReply("MobileService.InterviewService.getLatest",
                     {{"status", 1}, {"data", {{"roomStatus", 0}, {"status", 1}, {"title", "午夜电台"}}}});
    search("星");
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 1; }));
    view->tapped(1);
    // The show room opens only after the getLatest answer, hence a wait here, where the live room
    // above was there at once.
    ASSERT_TRUE(waitFor([&] { return presented() != nullptr; }));
    auto show = std::dynamic_pointer_cast<QivLivingStarViewController>(presented());
    ASSERT_TRUE(show);
    // The name is the title from getLatest, not the 星0 of the search reply, while the room id is
    // still the star's own.
    EXPECT_EQ(show->starItem().nickName, "午夜电台");
    EXPECT_EQ(show->starItem().roomId, "1017921");
}

TEST_F(LumoraSearchViewTest, TypedTextKeepsThePlaceholdersInsetFromTheBoxsBorder)
{
    UISearchBar& bar = *view->m_searchBar;
    UITextField& field = *bar.searchField();
    EXPECT_EQ(search_box::bordersBeforeText(bar), 1);
    // Has to be measured while the field is empty, since the placeholder gives way once text is
    // set.
    const double placeholderX = search_box::textStart(field);
    field.setText("请");
    EXPECT_GT(placeholderX, 3);
    EXPECT_NEAR(search_box::textStart(field), placeholderX, 0.5);
}

// A star whose photo cannot be had shows the silhouette the home shows for him, not an empty box,
// among stars whose photos came.
TEST_F(LumoraSearchViewTest, AStarWhosePhotoFailsShowsTheHomesSilhouette)
{
    ASSERT_TRUE(recommendations());
    search("小鹿");
    ASSERT_TRUE(advanceUntil(LumoraSearchView::kRequestDelay, [&] { return view->searchCount() == 17; }));
    // The rows must be laid out before cardOf can find their cards among the visible cells.
    view->m_tableView->layoutIfNeeded();
    auto broken = cardOf("20021"), loaded = cardOf("20001"); // 小鹿21's photo is no picture
    ASSERT_TRUE(broken && loaded);
    const auto silhouette = BundleImage::starSilhouette();
    auto asked = [&](const std::string& path) {
        const auto requests = service.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.path.find(path) != std::string::npos; });
    };
    // Waits for both a loaded photo and a request for the broken one. Without the second condition
    // the silhouette checked below could be there merely because its photo had not been asked for
    // yet.
    ASSERT_TRUE(advanceUntil(1, [&] {
        return loaded->imgView->image() && loaded->imgView->image() != silhouette && asked("star/broken/20021.png");
    }));
    settle();
    EXPECT_EQ(broken->imgView->image(), silhouette);

    keepRender(*view, "search-failed-photo.png");
    const auto drawn = UIImage::imageWithContentsOfFile((AppFolders::home() / "search-failed-photo.png").string());
    ASSERT_TRUE(drawn);
    // The head and the field beside it, as the silhouette has them.
    const CGRect box = broken->imgView->convertRectToView(broken->imgView->bounds(), view.get());
    const double scale = UIScreen::mainScreen().scale();
    // Each pair is a fraction of the width and height, so the same spot is found in the silhouette
    // and in the drawn box although their sizes differ.
    for (auto [x, y] : {std::pair{0.5, 0.35}, std::pair{0.1, 0.1}}) {
        const uint32_t want = silhouette->pixelAt(int(x * silhouette->pixelWidth()), int(y * silhouette->pixelHeight()));
        const uint32_t got = drawn->pixelAt(int((box.minX() + x * box.width()) * scale), int((box.minY() + y * box.height()) * scale));
        // Compares the three low bytes of the pixel one by one; the tolerance of 12 leaves room
        // for the scaling of the picture.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 12) << "at " << x << ", " << y;
    }
}

} // namespace
