/*
 * Shows two pages side by side in a paging scroll view: the shop grid with its category column,
 * drawn from the shared GiftMallInfo, and the user's own gifts, drawn from m_arrMyGift. updateData
 * either builds the column from a catalogue already held or requests one. A tapped tile goes
 * through pick, which moves the picked look and tells the delegate. Grid and column steer each
 * other: actionCategory scrolls the grid, and followGrid moves the highlight while the user drags.
 * This object is the delegate of all its scroll views, so the scroll callbacks tell them apart by
 * pointer.
 */
#include "gifts/GiftScrollView.h"

#include "gifts/GiftGridLayout.h"
#include "gifts/GiftLook.h"
#include "gifts/GiftMallInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"

#include <cmath>
#include <functional>
#include <utility>

using namespace lumora;
using gift_look::bundleImage;
using gift_look::kOrange;

namespace {

constexpr int kShopColumns = 3;
constexpr int kStorageColumns = 4;
// The distance from the top of one category button to the next, used for placing the buttons, for
// the column's content height and for scrolling in followGrid.
constexpr double kCategorySpacing = 40;
constexpr double kCatalogueWidth = 258;
constexpr double kStorageHeight = 209;

std::shared_ptr<UITableView> gridTable(const CGRect& frame)
{
    auto table = std::make_shared<UITableView>(frame);
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    // Rows are not selectable because picking works on the single tile, not on the row.
    table->setAllowsSelection(false);
    table->setBackgroundColor(UIColor::clearColor());
    table->setShowsVerticalScrollIndicator(false);
    table->setShowsHorizontalScrollIndicator(false);
    return table;
}

// Rounds up: 8 gifts in 4 columns give 11 / 4 = 2 rows, 9 give 12 / 4 = 3, and none give 3 / 4 =
// 0.
int rowsFor(size_t count, int columns) { return static_cast<int>((count + columns - 1) / columns); }

// The shop's grid for the catalogue held now.
GiftGridLayout shopLayout()
{
    // The layout is worked out afresh on each call, so it cannot lag behind the shared catalogue,
    // which can be emptied from outside this view.
    const GiftMallInfo& mall = GiftMallInfo::sharedInstance();
    std::vector<int> counts;
    for (const auto& category : mall.arrGiftCategory)
        counts.push_back(category->categoryCount);
    return GiftGridLayout(counts, static_cast<int>(mall.arrGift.size()), kShopColumns);
}

} // namespace

std::shared_ptr<GiftScrollView> GiftScrollView::initWithFrame(const CGRect& frame,
                                                              std::weak_ptr<GiftScrollViewDelegate> delegate)
{
    // Construction takes two steps because build() hands out self(), which works only once a
    // shared pointer owns the view.
    auto view = std::make_shared<GiftScrollView>(frame);
    view->m_delegate = std::move(delegate);
    view->build();
    // 仓库 follows whatever is heard of a send from it: the panel's own, or news of an earlier one.
    NotificationCenter::defaultCenter().addObserver<GiftScrollView>(
        view, [](GiftScrollView& panel, const Notification&) { panel.reloadStorage(); }, LUMORA_PAIDSEND_STORAGE_HEARD);
    return view;
}

std::shared_ptr<GiftScrollView> GiftScrollView::self()
{
    return std::static_pointer_cast<GiftScrollView>(shared_from_this());
}

void GiftScrollView::build()
{
    const double w = frame().size.width, h = frame().size.height;
    setBackgroundColor(UIColor::rgb255(239, 239, 239));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);
    setDelegate(self());
    // Two frame widths of content with paging on make the two pages: the shop at x 0 and the
    // storage at x w.
    setContentSize(CGSizeMake(2 * w, h));

    auto shop = std::make_shared<UIView>(CGRectMake(0, 0, w, h));
    shop->setBackgroundColor(UIColor::rgb255(228, 228, 228));
    addSubview(shop);
    m_leftTableView = gridTable(CGRectMake(0, 0, kCatalogueWidth, h));
    m_leftTableView->setDataSource(self());
    m_leftTableView->setDelegate(self());
    shop->addSubview(m_leftTableView);
    auto column = std::make_shared<UIView>(CGRectMake(kCatalogueWidth, 0, kCategoryWidth, h));
    column->setBackgroundColor(UIColor::rgb255(239, 239, 239));
    shop->addSubview(column);
    // Starts 9 points down and is 9 points shorter, so its lower edge still meets that of the
    // column.
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 9, kCategoryWidth, h - 9));
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setDelegate(self());
    column->addSubview(m_scrollView);
    m_firstAivLoading = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhite);
    m_firstAivLoading->setFrame(CGRectMake(145, (h - 30) / 2, 30, 30));
    shop->addSubview(m_firstAivLoading);

    auto storage = std::make_shared<UIView>(CGRectMake(w, 0, w, h));
    addSubview(storage);
    m_rightTableView = gridTable(CGRectMake(0, 0, w, kStorageHeight));
    m_rightTableView->setDataSource(self());
    m_rightTableView->setDelegate(self());
    storage->addSubview(m_rightTableView);
    m_notifyMsgLabel = std::make_shared<UILabel>(CGRectMake(60, 75, 200, 20));
    m_notifyMsgLabel->setTextColor(kOrange);
    m_notifyMsgLabel->setFont(UIFont::systemFontOfSize(14));
    m_notifyMsgLabel->setTextAlignment(NSTextAlignmentCenter);
    m_notifyMsgLabel->setBackgroundColor(UIColor::clearColor());
    m_notifyMsgLabel->setText("亲，你还没登录哦〜");
    // The notice and the login button stay hidden until showStorageNotice reveals them.
    m_notifyMsgLabel->setHidden(true);
    storage->addSubview(m_notifyMsgLabel);
    m_loginBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_loginBtn->setFrame(CGRectMake(125, 110, 70, 25));
    m_loginBtn->setImage(bundleImage("loginorregbtnn"), UIControlStateNormal);
    m_loginBtn->setImage(bundleImage("loginorregbtnp"), UIControlStateHighlighted);
    m_loginBtn->addTarget(self(), &GiftScrollView::actionLogin, UIControlEventTouchUpInside);
    m_loginBtn->setHidden(true);
    storage->addSubview(m_loginBtn);
    m_storageRetryBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    // The retry button takes the notice's own frame, so the two would cover each other if both
    // were shown.
    m_storageRetryBtn->setFrame(m_notifyMsgLabel->frame());
    m_storageRetryBtn->setTitle(kStorageUnread, UIControlStateNormal);
    m_storageRetryBtn->setTitleColor(kOrange, UIControlStateNormal);
    m_storageRetryBtn->titleLabel().setFont(UIFont::systemFontOfSize(14));
    m_storageRetryBtn->addTarget(self(), &GiftScrollView::actionRetryStorage, UIControlEventTouchUpInside);
    m_storageRetryBtn->setHidden(true);
    storage->addSubview(m_storageRetryBtn);
    m_secondAivLoading = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhite);
    m_secondAivLoading->setFrame(CGRectMake(145, (h - 30) / 2, 30, 30));
    storage->addSubview(m_secondAivLoading);

    m_aivLoadingView = std::make_shared<UIView>(frame());
    m_aivLoadingView->setBackgroundColor(UIColor::clearColor());
    m_aivLoadingView->setHidden(true);
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhite);
    spinner->setFrame(CGRectMake(105, (h - 20) / 2, 20, 20));
    // This spinner runs from the start; what hides it is the hidden m_aivLoadingView around it.
    spinner->startAnimating();
    m_aivLoadingView->addSubview(spinner);
    auto submitting = std::make_shared<UILabel>(CGRectMake(130, (h - 20) / 2, 90, 20));
    submitting->setTextColor(UIColor::whiteColor());
    submitting->setFont(UIFont::systemFontOfSize(14));
    submitting->setBackgroundColor(UIColor::clearColor());
    submitting->setText("正在提交...");
    m_aivLoadingView->addSubview(submitting);
    // Added last, so it lies above the shop and storage views.
    addSubview(m_aivLoadingView);
}

void GiftScrollView::updateData(const std::string& roomId)
{
    m_roomId = roomId;
    GiftMallInfo& mall = GiftMallInfo::sharedInstance();
    if (mall.holdsCatalogueOf(roomId)) {
        addCategoryBtnInScrollView();
    } else {
        // An empty catalogue is not emptied again, because removeAll also raises the generation,
        // and addCatalogue would then refuse replies to requests made before.
        if (!mall.arrGiftCategory.empty() || !mall.arrGift.empty())
            mall.removeAll(); // another room's catalogue is never shown here
        startAsyncRequestGiftList();
    }
    // Requested on both paths, whether or not the catalogue was already held.
    startAsyncRequestUserInfo();
}

int GiftScrollView::getGiftItemSpecialType() const
{
    // The page on display decides which pick counts. The answer is -1 when nothing is picked
    // there, or when the kept index no longer fits the list.
    if (m_curPageIndex == 0) {
        const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
        return m_curSelGiftIndex >= 0 && size_t(m_curSelGiftIndex) < gifts.size() ? gifts[m_curSelGiftIndex]->specialType
                                                                                     : -1;
    }
    return m_curSelMyGiftIndex >= 0 && size_t(m_curSelMyGiftIndex) < m_arrMyGift.size()
               ? m_arrMyGift[m_curSelMyGiftIndex]->specialType
               : -1;
}

// x is a content offset in points, not a page number: 0 shows the shop and one frame width shows
// the storage.
void GiftScrollView::resetScrollViewOffset(double x) { setContentOffset(CGPointMake(x, 0), true); }

void GiftScrollView::showMessage(const std::string& text)
{
    // The message goes on the parent view, so it does not scroll with the pages; without a parent
    // nothing is shown.
    if (auto parent = superview())
        LMProgressHUD::showMessage(text, *parent, -30, {});
}

void GiftScrollView::showStorageNotice(const char* text, bool withLoginButton)
{
    m_notifyMsgLabel->setText(text);
    m_notifyMsgLabel->setHidden(false);
    m_loginBtn->setHidden(!withLoginButton);
}

// Category column.

void GiftScrollView::addCategoryBtnInScrollView()
{
    // The old buttons go first, so this can run again for a new catalogue without stacking buttons
    // on top of each other.
    for (const auto& button : m_categoryButtons)
        button->removeFromSuperview();
    m_categoryButtons.clear();
    const auto& categories = GiftMallInfo::sharedInstance().arrGiftCategory;
    for (size_t k = 0; k < categories.size(); ++k) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        // actionCategory subtracts the same base to get the position back.
        button->setTag(kCategoryTagBase + int(k));
        // The third button, k = 2, sits at y = 10 + 40 * 2 = 90.
        button->setFrame(CGRectMake((kCategoryWidth - 47) / 2, 10 + kCategorySpacing * k, 47, 30));
        button->setTitle(categories[k]->categoryName, UIControlStateNormal);
        button->setTitle(categories[k]->categoryName, UIControlStateHighlighted);
        button->titleLabel().setFont(UIFont::systemFontOfSize(14));
        button->addTarget(self(), &GiftScrollView::actionCategory, UIControlEventTouchUpInside);
        m_scrollView->addSubview(button);
        m_categoryButtons.push_back(button);
        // Must follow push_back: styleCategoryButton looks the button up in m_categoryButtons and
        // ignores a position it does not find.
        styleCategoryButton(int(k), int(k) == m_curSelCategoryIndex);
    }
    m_scrollView->setContentSize(CGSizeMake(kCategoryWidth, kCategorySpacing * categories.size() + 10));
    // Room under the last category's rows, so that a tap can bring any category to the top.
    const GiftGridLayout layout = shopLayout();
    // Counts the rows from the last category's first row to the end of the grid. The test for no
    // categories keeps size() - 1 from wrapping round. If the last category has two rows, the
    // footer is the table's height less two row heights; once its rows fill the table there is no
    // footer.
    const int lastRows = categories.empty() ? 0 : layout.rows() - layout.firstRowOf(categories.size() - 1);
    const double room = m_leftTableView->frame().size.height - kRowHeight * lastRows;
    m_leftTableView->setTableFooterView(
        room > 0 ? std::make_shared<UIView>(CGRectMake(0, 0, kCatalogueWidth, room)) : nullptr);
}

void GiftScrollView::styleCategoryButton(int position, bool highlighted)
{
    // Lets highlightCategory pass a position that has no button.
    if (position < 0 || size_t(position) >= m_categoryButtons.size())
        return;
    auto& button = *m_categoryButtons[position];
    button.setBackgroundImage(highlighted ? bundleImage("giftcategorybtnp") : nullptr, UIControlStateNormal);
    button.setBackgroundImage(bundleImage(highlighted ? "giftcategorybtnp" : "giftcategorybtnn"), UIControlStateHighlighted);
    button.setTitleColor(highlighted ? UIColor::whiteColor() : UIColor::rgb255(84, 84, 84), UIControlStateNormal);
    button.setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
}

void GiftScrollView::highlightCategory(int position)
{
    // The old button is reset before the new one is marked, so passing the current position again
    // still ends with it highlighted.
    styleCategoryButton(m_curSelCategoryIndex, false);
    styleCategoryButton(position, true);
    m_curSelCategoryIndex = position;
}

void GiftScrollView::actionCategory(UIButton* sender)
{
    int position = sender->tag() - kCategoryTagBase;
    // A tap on the highlighted category changes nothing, neither the scroll position nor the
    // picked gift.
    if (position == m_curSelCategoryIndex)
        return;
    highlightCategory(position);
    // The category's gifts come to the top and its first gift is picked.
    const GiftGridLayout layout = shopLayout();
    const int row = layout.firstRowOf(size_t(position));
    // Keeps the table from being asked for a row beyond its last one.
    if (row < layout.rows())
        m_leftTableView->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    const GiftMallInfo& mall = GiftMallInfo::sharedInstance();
    // A category without gifts leaves the pick as it was. With counts 4, 0 and 5, position 1 would
    // otherwise pick gift 4, which belongs to the next category.
    if (size_t(position) < mall.arrGiftCategory.size() && mall.arrGiftCategory[position]->categoryCount > 0)
        selectGiftByIndex(mall.firstGiftIndexOfCategory(size_t(position)));
}

// While the user drags the grid, the category of the first visible row is highlighted and its
// button brought into view.
void GiftScrollView::followGrid()
{
    auto visible = m_leftTableView->indexPathsForVisibleRows();
    if (visible.empty())
        return;
    const int k = shopLayout().categoryOf(visible.front().row);
    // Nothing to do for a row without a category, or while the first visible row stays in the
    // highlighted one.
    if (k < 0 || k == m_curSelCategoryIndex)
        return;
    highlightCategory(k);
    // bottom is the lower edge of button k. With k = 6, offset 0 and height 200 it is 280, so the
    // column scrolls to 90 and the button ends 10 points above the lower edge. With k = 1 and
    // offset 90 it is 80, so the column scrolls back to 40 and the button appears 10 points below
    // the top.
    double bottom = kCategorySpacing * k + kCategorySpacing;
    double offset = m_scrollView->contentOffset().y, height = m_scrollView->frame().size.height;
    if (bottom >= offset + height)
        m_scrollView->setContentOffset(CGPointMake(0, bottom - height + 10));
    else if (bottom <= offset)
        m_scrollView->setContentOffset(CGPointMake(0, std::max(0.0, bottom - kCategorySpacing)));
}

// Tables.

int GiftScrollView::tableViewNumberOfRowsInSection(UITableView* tableView, int)
{
    // Both tables ask this one object, so the pointer decides which list is counted.
    if (tableView == m_leftTableView.get())
        return shopLayout().rows();
    return rowsFor(m_arrMyGift.size(), kStorageColumns);
}

std::optional<CGFloat> GiftScrollView::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // One height for all rows; the footer in addCategoryBtnInScrollView is calculated from it.
    return kRowHeight;
}

std::shared_ptr<UITableViewCell> GiftScrollView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    const bool shop = tableView == m_leftTableView.get();
    const int columns = shop ? kShopColumns : kStorageColumns;
    // Separate identifiers keep the two kinds of row apart, and the casts to GiftCell and
    // MyGiftCell below depend on that.
    const std::string identifier = shop ? "GiftCellTableIdentifier" : "MyGiftCellTableIdentifier";
    auto row = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!row) {
        row = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, identifier);
        row->setSelectionStyle(UITableViewCellSelectionStyleNone);
        row->setBackgroundColor(UIColor::clearColor());
        // The view owns the table, which holds rows whose tiles keep this callback; a strong
        // pointer here would close the circle and keep the view alive.
        std::weak_ptr<GiftScrollView> weak = self();
        for (int j = 0; j < columns; ++j) {
            std::shared_ptr<GiftTileCell> tile;
            if (shop)
                tile = makeGiftTile<GiftCell>();
            else
                tile = makeGiftTile<MyGiftCell>();
            tile->setFrame(CGRectMake(j * tile->frame().size.width, 0, tile->frame().size.width, kRowHeight));
            tile->setParentView([weak, shop](int index) {
                if (auto view = weak.lock())
                    shop ? view->selectGiftByIndex(index) : view->selectMyGiftByIndex(index);
            });
            row->contentView().addSubview(tile);
        }
    }
    const auto& tiles = row->contentView().subviews();
    const GiftGridLayout layout = shopLayout();
    for (int j = 0; j < columns && size_t(j) < tiles.size(); ++j) {
        // Shop tiles ask the layout for their gift, because the grid is divided by category.
        // Storage tiles simply count on: row 2, column 1 shows gift 2 * 4 + 1 = 9.
        if (shop)
            fillCatalogueTile(static_cast<GiftCell&>(*tiles[j]), layout.giftAt(indexPath.row, j));
        else
            fillStorageTile(static_cast<MyGiftCell&>(*tiles[j]), indexPath.row * columns + j);
    }
    // A row asked for during a drag means the visible rows are changing, which is the moment to
    // move the highlight. The scroll started by actionCategory leaves m_isDragging alone, so it
    // does not by itself turn this on.
    if (shop && m_isDragging)
        followGrid();
    return row;
}

void GiftScrollView::fillCatalogueTile(GiftCell& tile, int index)
{
    const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
    // Tags run one ahead of the index: gift 0 gets tag 1.
    tile.setTag(index + 1);
    // A place without a gift is hidden, since a reused row would otherwise still show the gift it
    // held before.
    if (index < 0 || size_t(index) >= gifts.size()) {
        tile.setHidden(true);
        return;
    }
    const GiftInfo& gift = *gifts[index];
    // Set on each fill, because a reused tile keeps the look of its last gift, and because
    // movePick reaches only rows on screen.
    tile.setPicked(index == m_curSelGiftIndex);
    tile.setHidden(false);
    tile.weekStarMarkImgView->setHidden(!gift.isWeekStar);
    tile.giftNameLabel->setText(gift.giftName);
    tile.setPrice(gift.price);
    UIImageViewWebCache::setImageWithURL(*tile.giftIconImgView, gift_look::giftImageURL(gift.image));
}

void GiftScrollView::fillStorageTile(MyGiftCell& tile, int index)
{
    tile.setTag(index + 1);
    // index comes from a row and a column and is never negative, so only the upper end is tested,
    // as in the last row when it is not full.
    if (size_t(index) >= m_arrMyGift.size()) {
        tile.setHidden(true);
        return;
    }
    const MyGiftInfo& gift = *m_arrMyGift[index];
    tile.setPicked(index == m_curSelMyGiftIndex);
    tile.setHidden(false);
    tile.giftNameLabel->setText(gift.giftName);
    tile.numberLabel->setText("数量：" + std::to_string(gift.number));
    UIImageViewWebCache::setImageWithURL(*tile.giftIconImgView, gift_look::giftImageURL(gift.image));
}

// Picking.

namespace {

// The picked look moves from the tile of `previous` to the tile of `index`, where they are on
// screen; `place` gives a gift's row and column.
void movePick(UITableView& table, const std::function<std::pair<int, int>(int)>& place, int previous, int index)
{
    // A negative index means no pick and is skipped. A row that is off screen has no cell to
    // change; it gets the right look when it is next filled.
    auto look = [&](int i, bool picked) {
        const auto [row, column] = i < 0 ? std::pair{-1, -1} : place(i);
        if (row < 0 || column < 0)
            return;
        if (auto cell = table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0))) {
            const auto& tiles = cell->contentView().subviews();
            if (size_t(column) < tiles.size())
                static_cast<GiftTileCell&>(*tiles[column]).setPicked(picked);
        }
    };
    look(index, true);
    look(previous, false);
}

} // namespace

void GiftScrollView::pick(UITableView& table, int columns, int& current, int index, int page)
{
    // Tapping the picked gift again moves nothing, but the delegate is still told below.
    if (index != current) {
        const GiftGridLayout layout = shopLayout();
        const bool shop = &table == m_leftTableView.get();
        // Storage places follow from plain division, so gift 9 in 4 columns is row 2, column 1,
        // matching the way the rows are filled. The shop ignores columns here and asks its layout
        // instead.
        movePick(table, [&](int i) {
            return shop ? std::pair{layout.rowOf(i), layout.columnOf(i)} : std::pair{i / columns, i % columns};
        }, current, index);
        // Changed only after the move, which needs the old index to clear the previous tile.
        current = index;
    }
    // A pick made on a page that is not on display is kept, but the delegate does not hear of it.
    if (m_curPageIndex == page)
        if (auto d = delegate())
            d->GiftScrollViewDidSelectedAtIndex(this, index);
}

void GiftScrollView::selectGiftByIndex(int index) { pick(*m_leftTableView, kShopColumns, m_curSelGiftIndex, index, 0); }

void GiftScrollView::selectMyGiftByIndex(int index)
{
    pick(*m_rightTableView, kStorageColumns, m_curSelMyGiftIndex, index, 1);
}

// Scrolling.

void GiftScrollView::scrollViewDidScroll(UIScrollView* scrollView)
{
    // The tables and the category column report here too, and their offsets say nothing about the
    // page.
    if (scrollView != this)
        return;
    const double w = frame().size.width;
    // The page turns at the half-way point. With w = 320, x = 159 gives floor(-1 / 320) + 1 = 0
    // and x = 160 gives floor(0) + 1 = 1. Pulling left beyond x = -160 gives -1, which the range
    // test drops.
    int page = int(std::floor((contentOffset().x - w / 2) / w)) + 1;
    if (page != m_curPageIndex && page >= 0 && page <= 2)
        pageChanged(page);
}

void GiftScrollView::pageChanged(int page)
{
    // Set before the delegate is told, so that getGiftItemSpecialType already answers for the new
    // page if the delegate asks.
    m_curPageIndex = page;
    if (auto d = delegate())
        d->GiftScrollViewDidChangePageAtIndex(this, page);
    if (page == 0) {
        // Coming back to a shop without categories requests them again, unless a request is still
        // running.
        if (GiftMallInfo::sharedInstance().arrGiftCategory.empty() && !m_isLoadingGift)
            startAsyncRequestGiftList();
    } else if (UserInfo::sharedInstance().isLogin) {
        // The storage is fetched when there is nothing to show or the list is marked stale. A user
        // who owns no gifts therefore causes a request on each visit.
        if ((m_arrMyGift.empty() || m_storageStale) && !m_isLoadingMyGift)
            startAsyncRequestGetStorageList();
    } else {
        showStorageNotice("亲，你还没登录哦〜", true);
    }
    // Comes last, after any request has been started or the login notice shown.
    if (auto d = delegate())
        d->changeBtnStatus(page);
}

void GiftScrollView::scrollViewWillBeginDragging(UIScrollView* scrollView)
{
    // Only the shop grid sets this flag, since only its rows drive followGrid.
    if (scrollView == m_leftTableView.get())
        m_isDragging = true;
}

void GiftScrollView::scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate)
{
    // If the grid will coast on after the finger lifts, the flag stays set so that the highlight
    // keeps following it.
    if (scrollView == m_leftTableView.get() && !willDecelerate)
        m_isDragging = false;
}

void GiftScrollView::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    // The coasting is over, so later row requests no longer move the highlight until the next
    // drag.
    if (scrollView == m_leftTableView.get())
        m_isDragging = false;
}
