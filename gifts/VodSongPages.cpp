/*
 * Builds the two side-by-side pages and answers for their tables, search bar, buttons and coins
 * alert. Both tables share this object as data source and delegate, so their callbacks first ask
 * isRequestedTable which one is meant; on page 1 isSearching then picks arrSearch or arrSongs. A
 * tapped song or a typed title ends in startAnimationShowUIWithItem, which opens the wish dialog
 * over the host. The host is held weakly and locked for each use, so a dialog or message is left
 * out once it is gone.
 */
#include "gifts/VodSongPages.h"

#include "gifts/SongCell.h"
#include "gifts/SongRowViews.h"
#include "gifts/VodWishView.h"
#include "gifts/VodedSongCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "recharge/LMPayByAllViewController.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/ExtendView.h"

using namespace lumora;

namespace {

constexpr UIColor kDarkStrip = UIColor::rgb255(38, 38, 38);
constexpr CGFloat kHeaderHeight = 50;
constexpr CGFloat kNoteHeight = 45;
// Repeats the three prices of vodSongPriceForStarLevel (1500, 1000, 500), so a change of one needs
// the other changed too.
constexpr const char* kNote = "说明:皇冠主播:1500星币/首，钻石主播：1000星币/首，其他主播:500星币/首";

template <class T>
std::shared_ptr<T> at(const std::vector<std::shared_ptr<T>>& list, int row)
{
    // The sign is tested before the cast, as a negative row would turn into a huge index. Row 15
    // of a 15-entry list gives nullptr.
    return row >= 0 && size_t(row) < list.size() ? list[size_t(row)] : nullptr;
}

} // namespace

std::shared_ptr<VodSongPages> VodSongPages::make(std::weak_ptr<VodSongPagesHost> host, UIView& parent,
                                                 const CGRect& frame, bool deselectFirst)
{
    // The object must belong to a shared_ptr before its pages are built: the build steps call
    // self(), and shared_from_this does not work inside a constructor.
    auto made = std::make_shared<VodSongPages>(Key{}, std::move(host), deselectFirst);
    const CGFloat width = frame.size.width, height = frame.size.height;
    auto pages = std::make_shared<UIScrollView>(frame);
    pages->setPagingEnabled(true);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setBackgroundColor(kSongPaper);
    // With a width of 320 the content is 640 wide, so paging stops at 0 for the star's songs and
    // at 320 for the requested ones.
    pages->setContentSize(CGSizeMake(2 * width, height));
    parent.addSubview(pages);
    made->pagesView = pages;
    made->buildSongPage(*pages, width, height);
    made->buildRequestedPage(*pages, width, height);
    return made;
}

// Public so that make_shared can reach it, while the private Key, which only this class can name,
// leaves make() as the way to create one.
VodSongPages::VodSongPages(Key, std::weak_ptr<VodSongPagesHost> host, bool deselectFirst)
    : m_host(std::move(host))
    , m_deselectFirst(deselectFirst)
{
}

std::shared_ptr<HVTableView> VodSongPages::makeTable(const CGRect& frame, CGFloat rowHeight)
{
    auto table = HVTableView::initWithFrame(frame, UITableViewStylePlain);
    table->setDataSource(self());
    table->setDelegate(self());
    table->setTableBackgroundColor(kSongPaper);
    table->m_tableView->setShowsVerticalScrollIndicator(false);
    table->m_tableView->setRowHeight(rowHeight);
    return table;
}

void VodSongPages::buildSongPage(UIView& pages, CGFloat width, CGFloat height)
{
    // The table stops where the note strip begins: with a height of 400 it covers 0 to 355 and the
    // note 355 to 400.
    vodSongListTV = makeTable(CGRectMake(0, 0, width, height - kNoteHeight), SongCell::kHeight);
    pages.addSubview(vodSongListTV);

    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(UIColor::clearColor());
    searchBar = std::make_shared<UISearchBar>(CGRectMake(10, 9, 230, 30));
    searchBar->setBackgroundColor(UIColor::clearColor());
    searchBar->setPlaceholder("请输入您要点的歌曲");
    searchBar->setDelegate(self());
    searchBar->setSearchFieldBackground(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/vodsearchframe"));
    header->addSubview(searchBar);
    auto request = std::make_shared<UIButton>(CGRectMake(250, 9, 60, 30));
    request->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/vodbtnn"), UIControlStateNormal);
    request->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/vodbtnp"), UIControlStateHighlighted);
    request->addTarget(self(), &VodSongPages::actionSong, UIControlEventTouchUpInside);
    header->addSubview(request);
    vodSongListTV->setHeaderView(header);

    auto note = std::make_shared<UIView>(CGRectMake(0, height - kNoteHeight, width, kNoteHeight));
    note->setBackgroundColor(kDarkStrip);
    // Tall enough for two lines of the 14-point CJK font (each a little over 20 points).
    auto noteLabel = SongRowViews::label(*note, CGRectMake(10, 1.5, width - 20, 42), UIColor::rgb255(251, 251, 251), 14);
    noteLabel->setNumberOfLines(2);
    noteLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    noteLabel->setText(kNote);
    pages.addSubview(note);

    // Over the rows below the search row: while the keyboard is up, a tap there only closes it.
    hideBtn = std::make_shared<UIButton>(CGRectMake(0, 45, width, height - 45));
    hideBtn->setBackgroundColor(UIColor::clearColor());
    hideBtn->setHidden(true);
    hideBtn->addTarget(self(), &VodSongPages::actionHideKeyboard, UIControlEventTouchUpInside);
    // Added after the table and the note, so that it lies above both and takes their taps while it
    // is shown.
    pages.addSubview(hideBtn);
}

void VodSongPages::buildRequestedPage(UIView& pages, CGFloat width, CGFloat height)
{
    hadVodSongTV = makeTable(CGRectMake(width, 0, width, height), VodedSongCell::kHeight);
    pages.addSubview(hadVodSongTV);
}

int VodSongPages::hvTableViewNumberOfRowsInSection(UITableView* tableView, int)
{
    if (isRequestedTable(tableView))
        return int(arrRecvSongs.size());
    // The flag decides, not whether arrSearch has entries: a search still waiting for its answer
    // shows no rows instead of the star's songs.
    return int(isSearching ? arrSearch.size() : arrSongs.size());
}

std::shared_ptr<UITableViewCell> VodSongPages::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                const NSIndexPath& indexPath)
{
    if (isRequestedTable(tableView)) {
        auto cell = std::dynamic_pointer_cast<VodedSongCell>(
            tableView->dequeueReusableCellWithIdentifier(VodedSongCell::kReuseIdentifier));
        // The cast gives null both when no cell waits for reuse and when the waiting one is of
        // another class; either way a new cell is made.
        if (!cell)
            cell = std::make_shared<VodedSongCell>(UITableViewCellStyleDefault, VodedSongCell::kReuseIdentifier);
        if (auto song = at(arrRecvSongs, indexPath.row))
            cell->show(*song);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SongCell>(tableView->dequeueReusableCellWithIdentifier(SongCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<SongCell>(UITableViewCellStyleDefault, SongCell::kReuseIdentifier);
    if (isSearching) {
        if (auto hit = at(arrSearch, indexPath.row))
            cell->show(*hit);
    } else if (auto song = at(arrSongs, indexPath.row)) {
        cell->show(*song);
    }
    return cell;
}

std::optional<CGFloat> VodSongPages::hvTableViewHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath&)
{
    return isRequestedTable(tableView) ? VodedSongCell::kHeight : SongCell::kHeight;
}

void VodSongPages::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    // A requested song is deselected whatever the flag says, since its tap leads nowhere: the next
    // test returns for that table.
    if (m_deselectFirst || isRequestedTable(tableView))
        tableView->deselectRowAtIndexPath(indexPath, false);
    if (isRequestedTable(tableView) || !checkLoginAndCoins())
        return;
    // Stays empty when the row no longer has an entry, and then no dialog opens. Hits and star
    // songs are different alternatives of VodSongItem, so the dialog can tell which kind was
    // picked.
    std::optional<VodSongItem> item;
    if (isSearching) {
        if (auto hit = at(arrSearch, indexPath.row))
            item = hit;
    } else if (auto song = at(arrSongs, indexPath.row)) {
        item = song;
    }
    auto host = m_host.lock();
    if (!item || !host)
        return;
    startAnimationShowUIWithItem(*item);
    if (!m_deselectFirst)
        tableView->deselectRowAtIndexPath(indexPath, false);
}

// The login is tested before the coins, so a visitor is asked to log in and never sees the
// recharge alert. Without a host no login request is posted, but the answer is still false.
bool VodSongPages::checkLoginAndCoins()
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin) {
        if (auto host = m_host.lock())
            NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, host->loginRequester());
        return false;
    }
    // For a star of level 6 the price is 1000: 1000 coins pass, 999 bring the alert. This price
    // comes from the star's level; the dialog is given vodSongPrice, which the song list's reply
    // sets.
    if (user.coin >= vodSongPriceForStarLevel(intValue(curStarInfo.starLevel)))
        return true;
    auto alert = std::make_shared<UIAlertView>("您的星币不足，请先充值", "", self(), "取消", std::vector<std::string>{"马上充值"});
    // The tag is how alertViewClickedButtonAtIndex knows this alert again.
    alert->setTag(kRechargeAlertTag);
    alert->show();
    return false;
}

void VodSongPages::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Index 0 is the cancel button, so 1 is the first of the other titles.
    if (alertView->tag() == kRechargeAlertTag && buttonIndex == 1)
        openRecharge();
}

void VodSongPages::openRecharge()
{
    auto host = m_host.lock();
    // Goes from the host's view to the controller that holds it, so that the recharge hub covers
    // that controller's whole view and not just the song panel. If any link is missing, nothing
    // opens.
    auto* holder = host ? ExtendView::viewController(host->songHostView()) : nullptr;
    auto parent = holder ? holder->view() : nullptr;
    if (!parent)
        return;
    // Kept in a member, as a local pointer would end with this call while the hub is still on
    // screen. Opening the hub again replaces the earlier one.
    topup = std::make_shared<LMPayByAllViewController>();
    topup->setIsBack(true);
    parent->addSubview(topup->view());
    if (topup->backBtn)
        topup->backBtn->addTarget(topup, &LMPayByAllViewController::dismissTopUpView, UIControlEventTouchUpInside);
    CommonAnimation::AppearFromRight(kRechargeSlideSeconds, topup->view(), "", nullptr, nullptr);
}

void VodSongPages::startAnimationShowUIWithItem(const VodSongItem& item)
{
    // The keyboard goes first, so that it does not stay up over the dialog.
    searchBar->searchField()->resignFirstResponder();
    if (auto host = m_host.lock())
        VodWishView::showOver(host->songHostView(), curStarInfo, item, vodSongPrice, host->wishRecharge());
}

void VodSongPages::actionHideKeyboard(UIButton*)
{
    hideBtn->setHidden(true);
    searchBar->searchField()->resignFirstResponder();
}

void VodSongPages::actionSong(UIButton*)
{
    auto host = m_host.lock();
    if (!host)
        return;
    const std::string title = searchBar->text();
    if (title.empty())
        host->showSongMessage("请输入您要点的歌曲");
    else
        startAnimationShowUIWithItem(title);
}

void VodSongPages::searchBarTextDidBeginEditing(UISearchBar*) { hideBtn->setHidden(false); }

// Each change of the text starts page 1's list afresh, either as a new search or, when the text is
// empty, as the star's own songs.
void VodSongPages::searchBarTextDidChange(UISearchBar*, const std::string& searchText)
{
    arrSearch.clear();
    // Searches and star song requests share this counter. Going from "a" to "ab" raises it from,
    // say, 4 to 5, and an answer asked for under 4 is dropped, be it hits for "a" or a page of the
    // star's songs.
    ++m_songGeneration;
    // The list starts again empty: its next page, and the failure of what it showed, are gone.
    removeFooterViewForHVTable(*vodSongListTV);
    EmptyListNote::show(*vodSongListTV, "");
    if (!searchText.empty()) {
        isSearching = true;
        // The page number and the generation must be set before connect, which reads both for the
        // new request.
        curSearchPage = 1;
        vodSongListTV->reloadData();
        disconnect();
        connect(SongSearchConnection::searchURL(), searchText);
        return;
    }
    // Leaving the search: its answer, should one still come, belongs to no list now.
    isSearching = false;
    disconnect();
    curpageOfFirstView = 1;
    arrSongs.clear();
    vodSongListTV->reloadData();
    // Works only with isSearching already false, as the same call would otherwise start another
    // search. Passing true raises the generation once more and asks for page 1.
    hvTableViewStartAsyncRequestData(vodSongListTV->m_tableView.get(), true);
}
