// The shop and storage pages inside the panel: the grids' rows and hidden tiles, the price's
// place, the category column, the storage page of a visitor and of an empty storage, what a
// visitor's send does, and the pictures the panel shows.
#include "tests/gifts/GiftPanelFixture.h"

#include "gifts/GiftLook.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/LiveNotLoginView.h"

namespace {

using namespace lumora;
using nlohmann::json;

// Builds a getGiftList reply. Ids run from 100, only the first gift costs 1 and the others 1234,
// so one grid holds a short and a long price. `categories` must be at least 1, since it divides
// the gift's index.
json catalogueOf(int gifts, int categories = 1)
{
    json category = json::array(), list = json::array();
    for (int c = 1; c <= categories; ++c)
        category.push_back({{"classId", c}, {"sortIndex", c}, {"className", "类" + std::to_string(c)}});
    // Gifts are dealt to the categories in turn, not in blocks: with 30 gifts and 3 categories,
    // 礼物0, 礼物3 and 礼物6 go to category 1, and 礼物1, 礼物4 and 礼物7 to category 2.
    for (int g = 0; g < gifts; ++g)
        list.push_back({{"id", 100 + g}, {"name", "礼物" + std::to_string(g)}, {"price", g == 0 ? 1 : 1234},
                        {"category", 1 + g % categories}});
    return {{"status", 1}, {"data", {{"category", category}, {"list", list}}}};
}

// The tiles of a grid row that are shown.
int shownTiles(UITableView& table, int row)
{
    // The data source is asked directly, so the row need not be scrolled into view or laid out
    // first.
    auto cell = table.dataSource()->tableViewCellForRowAtIndexPath(&table, NSIndexPath::indexPathForRow(row, 0));
    int shown = 0;
    // A row that is not full keeps its spare tiles as hidden subviews, so the plain count of
    // subviews would not tell how many gifts it shows.
    for (const auto& tile : cell->contentView().subviews())
        shown += tile->isHidden() ? 0 : 1;
    return shown;
}

TEST_F(GiftPanelTest, GridsHaveAsManyRowsAsTheirGiftsFillAndHideTheRest)
{
    service.setReply("MobileService.GiftService.getGiftList", catalogueOf(7));
    auto panel = openPanel();
    UITableView& shop = panel->giftScrollView().leftTableView();
    // The shop has three tiles a row, so seven gifts fill 3 + 3 + 1: three rows, the last with one
    // tile shown.
    ASSERT_EQ(shop.dataSource()->tableViewNumberOfRowsInSection(&shop, 0), 3);
    EXPECT_EQ(shownTiles(shop, 2), 1);
    EXPECT_EQ(panel->giftScrollView().curSelGiftIndex(), 0) << "the first gift is picked before any tap";

    auto row = shop.dataSource()->tableViewCellForRowAtIndexPath(&shop, NSIndexPath::indexPathForRow(0, 0));
    const auto& tiles = row->contentView().subviews();
    // Tile 0 costs 1 and tile 1 costs 1234, so the second price label has to be the wider one, and
    // the centring below is checked at both widths.
    auto& cheap = static_cast<GiftCell&>(*tiles[0]);
    auto& dear = static_cast<GiftCell&>(*tiles[1]);
    EXPECT_GT(dear.priceLabel->frame().size.width, cheap.priceLabel->frame().size.width);
    for (GiftCell* tile : {&cheap, &dear}) {
        double left = tile->starImgView->frame().origin.x;
        // The gap right of the price is the tile's width less the label's right edge. It equals
        // the gap left of the star only when the two are centred together, whatever the price's
        // width.
        double right = GiftCell::kWidth - (tile->priceLabel->frame().origin.x + tile->priceLabel->frame().size.width);
        EXPECT_NEAR(left, right, 1.0) << "star and price centred as a pair";
    }

    // Storage has four tiles a row. Five gifts just spill into a second row and eight just fill
    // it, so both counts give two rows, with 5 - 4 = 1 and 8 - 4 = 4 tiles shown in the second.
    for (int held : {5, 8}) {
        json storage = json::array();
        for (int i = 0; i < held; ++i)
            storage.push_back({{"itemId", i + 1}, {"num", 1}, {"itemInfo", {{"name", "礼物"}}}});
        service.setReply("MobileService.RoomService.getStorageByUserId", {{"status", 1}, {"data", storage}});
        auto again = openPanel();
        again->actionWarehouse();
        ASSERT_TRUE(waitFor([&] { return again->giftScrollView().arrMyGift().size() == size_t(held); }));
        UITableView& grid = again->giftScrollView().rightTableView();
        EXPECT_EQ(grid.dataSource()->tableViewNumberOfRowsInSection(&grid, 0), 2) << held;
        EXPECT_EQ(shownTiles(grid, 1), held - 4) << held;
    }
}

// The names of the gifts the grid's top row shows.
std::vector<std::string> topRowGifts(GiftScrollView& view)
{
    UITableView& grid = view.leftTableView();
    // The layout must come first, so that the visible rows are those of the current scroll offset.
    // The grid must also show at least one row, as front() is taken of the list unchecked.
    grid.layoutIfNeeded();
    auto row = grid.cellForRowAtIndexPath(grid.indexPathsForVisibleRows().front());
    std::vector<std::string> names;
    for (const auto& tile : row->contentView().subviews())
        if (!tile->isHidden())
            names.push_back(static_cast<GiftCell&>(*tile).giftNameLabel->text());
    return names;
}

TEST_F(GiftPanelTest, ACategoryBringsItsOwnGiftsToTheTopAndPicksTheFirst)
{
    auto panel = openPanel(); // the stand-in's catalogue: 热门 玫瑰 掌声, 豪华 跑车 财神, 幸运 幸运宝箱
    GiftScrollView& view = panel->giftScrollView();
    RunLoop::main().advance(seconds(1));
    struct Case {
        const char* category;
        std::vector<std::string> shown;
        const char* picked;
    } cases[] = {{"豪华", {"跑车", "财神"}, "跑车"}, {"幸运", {"幸运宝箱"}, "幸运宝箱"}, {"热门", {"玫瑰", "掌声"}, "玫瑰"}};
    // 热门, the catalogue's first category, is tapped last, so that its tap has to bring the grid
    // back up from another category.
    for (const Case& c : cases) {
        auto button = uitest::findByText(view.categoryColumn(), c.category);
        ASSERT_TRUE(button) << c.category;
        uitest::tap(*button);
        RunLoop::main().advance(seconds(1));
        EXPECT_EQ(topRowGifts(view), c.shown) << c.category;
        const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
        // The cast makes a negative index, none picked, a huge number, so the assertion stops the
        // test before the index is used on the list.
        ASSERT_LT(size_t(view.curSelGiftIndex()), gifts.size());
        EXPECT_EQ(gifts[view.curSelGiftIndex()]->giftName, c.picked) << c.category;
        std::vector<std::string> pickedTiles;
        // The picked tile is known by its button's picture, compared by identity with the bundle's
        // image. Collecting from the whole grid also catches an earlier pick still drawn as
        // picked, because the list must hold exactly one name.
        for (const auto& tile : uitest::findAllOfClass<GiftCell>(view.leftTableView()))
            if (!tile->isHidden() && tile->selectGiftBtn->imageForState(UIControlStateNormal) == gift_look::bundleImage("giftselbtnp"))
                pickedTiles.push_back(tile->giftNameLabel->text());
        EXPECT_EQ(pickedTiles, std::vector<std::string>{c.picked}) << c.category;
        if (std::string(c.category) == "幸运") {
            ASSERT_TRUE(ViewRenderer::renderToPNG(*window, (AppFolders::home().parent_path() / "gift-category.png").string(), 2));
        }
    }
}

TEST_F(GiftPanelTest, TheCategoryColumnJumpsToACategoryAndFollowsTheGrid)
{
    service.setReply("MobileService.GiftService.getGiftList", catalogueOf(30, 3)); // ten gifts a category
    auto panel = openPanel();
    GiftScrollView& view = panel->giftScrollView();
    // The column's buttons are tagged from kCategoryTagBase by zero-based index, so + 1 is the
    // second category.
    auto second = std::dynamic_pointer_cast<UIButton>(uitest::findByTag(view.categoryColumn(), GiftScrollView::kCategoryTagBase + 1));
    ASSERT_TRUE(second);
    view.actionCategory(second.get());
    EXPECT_EQ(view.curSelCategoryIndex(), 1);
    view.leftTableView().layoutIfNeeded();
    // 礼物1 is the first gift of category 2, as 1 + 1 % 3 = 2. Category 1's ten gifts leave their
    // fourth row with one tile, and the next category still starts a row of its own.
    EXPECT_EQ(topRowGifts(view).front(), "礼物1") << "the row of gift 10 at the top";

    view.actionCategory(second.get()); // the highlighted one: nothing
    EXPECT_EQ(view.curSelCategoryIndex(), 1);

    // The delegate calls are made by hand in the order a finger causes them: the drag begins, the
    // grid moves, the top row's cell is asked for. The highlight is checked before the drag ends.
    view.scrollViewWillBeginDragging(&view.leftTableView());
    view.leftTableView().setContentOffset(CGPointMake(0, 0));
    view.leftTableView().layoutIfNeeded();
    view.tableViewCellForRowAtIndexPath(&view.leftTableView(), NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(view.curSelCategoryIndex(), 0) << "dragged back to the top row";
    view.scrollViewDidEndDragging(&view.leftTableView(), false);
}

TEST_F(GiftPanelTest, AVisitorSeesTheLoginNoticeAndIsAskedToLogInToSend)
{
    UserInfo::sharedInstance().clear();
    std::vector<std::shared_ptr<LoginRefresh>> askers; // as the login presenter reads them
    // The address of `askers` is the observer's key, and removeObserver takes the same one at the
    // end. An entry is added for each notification, null if its object is no LoginRefresh, so the
    // size counts the requests and the pointer tells who asked.
    NotificationCenter::defaultCenter().addObserver(
        &askers,
        [&](const Notification& n) { askers.push_back(std::dynamic_pointer_cast<LoginRefresh>(n.object.shared<UIView>())); },
        LUMORANEEDLOGIN);
    auto panel = openPanel();
    EXPECT_EQ(panel->starNumLabel().text(), "0.00");
    panel->actionWarehouse();
    settle();
    EXPECT_TRUE(uitest::isVisible(*uitest::findByText(*panel, "亲，你还没登录哦〜")));
    EXPECT_TRUE(calls("MobileService.RoomService.getStorageByUserId").empty());
    uitest::tapAt(*uitest::findByText(*panel, "亲，你还没登录哦〜")->superview(), CGPointMake(160, 122)); // the login button
    ASSERT_EQ(askers.size(), 1u);
    // The asker depends on where the user tapped: the storage notice names the gift grids' view,
    // while the login bar below names the panel itself.
    EXPECT_EQ(askers[0].get(), &panel->giftScrollView());

    // The send slides the login bar up in 0.3 s, over the panel; its button asks for the login.
    panel->actionSend(&panel->sendGiftBtn());
    auto bar = uitest::findOfClass<LiveNotLoginView>(*panel);
    ASSERT_TRUE(bar);
    const CGRect screenBounds = UIScreen::mainScreen().bounds();
    EXPECT_EQ(bar->frame().origin, screenBounds.origin);
    EXPECT_EQ(bar->frame().size.width, screenBounds.size.width);
    EXPECT_GE(bar->frame().size.height, screenBounds.size.height) << "over the whole panel";
    RunLoop::main().advance(seconds(0.2));
    // center() already holds the bar's final place, while the presentation layer tells where it is
    // drawn now. y grows downwards, so a greater y means lower on the screen.
    EXPECT_GT(bar->layer().presentationLayer().position.y, bar->center().y) << "still rising";
    RunLoop::main().advance(seconds(0.1));
    EXPECT_EQ(bar->layer().presentationLayer().position, bar->center());
    // Showing the bar asks for nothing by itself; only the tap on its button adds the second
    // request.
    EXPECT_EQ(askers.size(), 1u);
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // The tap goes through the window, 25 points above the bottom edge, so it reaches the button
    // only if the bar really lies on top there.
    uitest::tapAt(*window, CGPointMake(275, screen.height - 25));
    ASSERT_EQ(askers.size(), 2u);
    EXPECT_EQ(askers[1].get(), panel.get());
    EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty());

    // The user's record is filled before loginReloadData, which takes the balance it shows from
    // there.
    UserInfo::sharedInstance().isLogin = true; // the login screen succeeded
    UserInfo::sharedInstance().coin = 1234.5;
    panel->loginReloadData();
    EXPECT_EQ(panel->starNumLabel().text(), "1234.50");
    EXPECT_EQ(host->resets, 1);
    NotificationCenter::defaultCenter().removeObserver(&askers);
}

TEST_F(GiftPanelTest, AnEmptyStorageSaysSoWithoutALoginButton)
{
    service.setReply("MobileService.RoomService.getStorageByUserId", {{"status", 1}, {"data", json::array()}});
    auto panel = openPanel();
    panel->actionWarehouse();
    ASSERT_TRUE(waitFor([&] { return uitest::findByText(*panel, "你的仓库空空如也〜") != nullptr; }));
    EXPECT_TRUE(uitest::isVisible(*uitest::findByText(*panel, "你的仓库空空如也〜")));
    // The first call goes back to the shop and the second returns to storage. An empty list does
    // not count as already read, so the return makes the second request.
    panel->actionWarehouse();
    panel->actionWarehouse();
    settle();
    EXPECT_EQ(calls("MobileService.RoomService.getStorageByUserId").size(), 2u) << "an empty list asks again";
}

// 仓库 read for the page but not told as a list: the empty page says it could not be read, and a
// tap on those words reads it again.
TEST_F(GiftPanelTest, AnUnreadStorageSaysSoAndATapReadsItAgain)
{
    // The status says success but `data` is a string, not an array. This must not pass for an
    // empty storage, which has words of its own.
    service.setReply("MobileService.RoomService.getStorageByUserId", {{"status", 1}, {"data", "仓库"}});
    auto panel = openPanel();
    panel->actionWarehouse();
    ASSERT_TRUE(waitFor([&] {
        auto unread = uitest::findByText(*panel, GiftScrollView::kStorageUnread);
        return unread && uitest::isVisible(*unread);
    }));
    service.clearOverrides();
    uitest::tap(*uitest::findByText(*panel, GiftScrollView::kStorageUnread));
    ASSERT_TRUE(waitFor([&] { return panel->giftScrollView().arrMyGift().size() == 2; }));
    // The label stays in the panel once the list is read and is only hidden, which is why it can
    // still be found here.
    EXPECT_FALSE(uitest::isVisible(*uitest::findByText(*panel, GiftScrollView::kStorageUnread)));
}

// Whether the picture has pixels of nearly white, as words on a button.
bool hasWhite(const UIImage& image)
{
    // The mask keeps the upper four bits of each of the three low bytes, so all three must be at
    // least 0xF0: 0xF5F0FF passes and 0xEFFFFF does not. One such pixel is enough.
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((image.pixelAt(x, y) & 0xF0F0F0) == 0xF0F0F0)
                return true;
    return false;
}

TEST_F(GiftPanelTest, EveryPictureThePanelNamesIsShown)
{
    ASSERT_FALSE(ClientConfig::apply("imageHost = " + service.imageHost()));
    auto panel = openPanel();
    // Each gift's picture, from the catalogue's path under the image host or a full address.
    auto icons = [&](UITableView& grid) {
        // The image views are held here by shared pointer, so a picture that arrives later can
        // still be seen in them, whatever becomes of the row's cell.
        std::vector<std::shared_ptr<UIImageView>> shown;
        for (int row = 0; row < grid.dataSource()->tableViewNumberOfRowsInSection(&grid, 0); ++row) {
            auto cell = grid.dataSource()->tableViewCellForRowAtIndexPath(&grid, NSIndexPath::indexPathForRow(row, 0));
            for (const auto& tile : cell->contentView().subviews())
                if (!tile->isHidden())
                    shown.push_back(static_cast<GiftTileCell&>(*tile).giftIconImgView);
        }
        return shown;
    };
    auto loaded = [](const std::vector<std::shared_ptr<UIImageView>>& views) {
        // all_of is true for an empty list, so the number of views is asserted before each wait;
        // otherwise a grid without tiles would pass.
        return std::all_of(views.begin(), views.end(), [](const auto& v) { return v->image() != nullptr; });
    };
    auto shop = icons(panel->giftScrollView().leftTableView());
    ASSERT_EQ(shop.size(), 5u);
    EXPECT_TRUE(waitFor([&] { return loaded(shop); }));
    panel->actionWarehouse();
    ASSERT_TRUE(waitFor([&] { return panel->giftScrollView().arrMyGift().size() == 2; }));
    auto storage = icons(panel->giftScrollView().rightTableView());
    ASSERT_EQ(storage.size(), 2u);
    EXPECT_TRUE(waitFor([&] { return loaded(storage); }));

    // The bundle's buttons carry their words.
    const auto& send = panel->sendGiftBtn();
    for (unsigned state : {UIControlStateNormal, UIControlStateHighlighted}) {
        ASSERT_TRUE(send.imageForState(state));
        EXPECT_TRUE(hasWhite(*send.imageForState(state)));
    }
    for (const char* name : {"warehousebtnn", "warehousebtnp", "mallbtnn", "mallbtnp"}) {
        auto image = gift_look::bundleImage(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(hasWhite(*image)) << name;
    }
    // The same action leads back from storage to the shop, and the half second lets the change
    // finish before the panel is drawn.
    panel->actionWarehouse();
    RunLoop::main().advance(seconds(0.5));
    const auto path = AppFolders::home().parent_path() / "gift-panel.png";
    ASSERT_TRUE(ViewRenderer::renderToPNG(*window, path.string(), 2));
}

} // namespace
