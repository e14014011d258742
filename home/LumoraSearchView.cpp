/*
 * Shows stars as cards in a two-column table and swaps that table between a recommended list and
 * the results of a keyword search. Both lists share arrSearch: on a switch showList empties it and
 * raises m_generation, a request follows after a short delay, and its callback compares the number
 * it took along before appendStars fills the cards. Rows first get their text and a silhouette;
 * loadImagesForVisibleRows fetches the photos afterwards, on a delay or when scrolling stops. A
 * request that fails while no card shows leaves a retry in m_askAgain.
 */
#include "home/LumoraSearchView.h"

#include "home/HomePanels.h"
#include "home/StarListCell.h"
#include "home/StarOpening.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"
#include "platform/net/Reachability.h"
#include "platform/ui/RefreshTableView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/ExtendView.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/ServiceMessage.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using namespace HomePanels;
using json = nlohmann::json;

namespace {

// Both photo delays run from the table's reload, because loadImagesForVisibleRows can only work on
// rows the table already shows.
constexpr double kRecommendPhotoDelay = 0.3;
constexpr double kSearchPhotoDelay = 0.6;
// Not free to change alone: the tag sum in tableViewCellForRowAtIndexPath has a literal 2, and the
// card frames use a fixed step of 153.
constexpr int kCardsPerRow = 2;

} // namespace

LumoraSearchView::LumoraSearchView(Key, const CGRect& frame) : UIView(frame) {}

std::shared_ptr<LumoraSearchView> LumoraSearchView::self()
{
    return std::static_pointer_cast<LumoraSearchView>(shared_from_this());
}

std::shared_ptr<LumoraSearchView> LumoraSearchView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<LumoraSearchView>(Key{}, frame);
    // build() calls self(), which needs a shared_ptr that already owns the view, so this work
    // can't move into the constructor.
    view->build();
    return view;
}

void LumoraSearchView::after(double seconds, std::function<void(LumoraSearchView&)> step)
{
    RunLoop::main().performAfter(lumora::seconds(seconds), self(), "after", std::move(step));
}

// Children are added from back to front. The not-found view and the keyboard shade go in before
// the table and so start beneath it; each is brought to the front when it is needed.
void LumoraSearchView::build()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width, h = frame().size.height;
    const UIColor brown = UIColor::rgb255(81, 66, 54);
    setBackgroundColor(HomePanels::kBackgroundColour);

    m_notFindView = std::make_shared<UIView>(CGRectMake(0, 42, width, h - 42));
    m_notFindView->setBackgroundColor(UIColor::clearColor());
    m_notFindView->setHidden(true);
    auto notFound = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/notfind.png"));
    notFound->setFrame(CGRectMake(135, 100, 51, 51));
    m_notFindView->addSubview(notFound);
    m_notFindView->addSubview(
        HomePanels::label(CGRectMake(20, 170, 280, 20), "找不到您想看的主播", 18, brown, NSTextAlignmentCenter));
    addSubview(m_notFindView);

    // The shade starts at 50 because the search bar in the table's header ends at 5 + 44 = 49,
    // which leaves the bar free for touches while the rest is covered.
    m_hideKeyboardBtn = std::make_shared<UIButton>(CGRectMake(0, 50, width, h - 50));
    m_hideKeyboardBtn->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    m_hideKeyboardBtn->setHidden(true);
    m_hideKeyboardBtn->addTarget(self(), &LumoraSearchView::actionHidekeyboard, UIControlEventTouchUpInside);
    addSubview(m_hideKeyboardBtn);

    m_tableView = std::make_shared<UITableView>(CGRectMake(0, 0, width, h), UITableViewStylePlain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    // Row selection is off since a row holds two stars; the cards report their own taps through
    // tapped().
    m_tableView->setAllowsSelection(false);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setDataSource(self());
    m_tableView->setDelegate(self());
    addSubview(m_tableView);

    m_searchView = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    m_searchView->setBackgroundColor(UIColor::clearColor());
    m_searchBar = std::make_shared<UISearchBar>(CGRectMake(12, 5, width - 24, 44));
    m_searchBar->setBackgroundColor(UIColor::clearColor());
    m_searchBar->setDelegate(self());
    m_searchBar->setPlaceholder("请输入房间ID号或主播名称");
    m_searchView->addSubview(m_searchBar);
    // This strip fills the header from 50 to 90, exactly the part that goes when showList cuts the
    // header to 50.
    m_recommendTextView = std::make_shared<UIView>(CGRectMake(0, 50, width, 40));
    m_recommendTextView->setBackgroundColor(UIColor::clearColor());
    m_recommendTextView->addSubview(
        HomePanels::label(CGRectMake(30, 5, 200, 20), "本周推荐", 18, brown, NSTextAlignmentLeft));
    auto line = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/searchline.png"));
    line->setFrame(CGRectMake(0, 30, width, 1));
    m_recommendTextView->addSubview(line);
    m_searchView->addSubview(m_recommendTextView);
    m_tableView->setTableHeaderView(m_searchView);
    updateSearchBar();

    auto panel = HomePanels::noNetworkPanel(CGRectMake(0, 70, width, h - 70));
    m_noNetView = panel.view;
    panel.button->addTarget(self(), &LumoraSearchView::actionReconnetNet, UIControlEventTouchUpInside);
    addSubview(m_noNetView);
    m_aivLoadingView = HomePanels::loadingRow(frame());
    addSubview(m_aivLoadingView);
    after(kRequestDelay, [](LumoraSearchView& view) { view.startAsynRequestRecommand(); });
}

// The field lies on the home's light search field instead of the bar's background.
void LumoraSearchView::updateSearchBar()
{
    if (auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/searchbarbg.png"))
        m_searchBar->setSearchFieldBackground(image->resizableImageWithCapInsets({8, 8, 8, 8}));
}

void LumoraSearchView::showMessage(const std::string& text)
{
    m_aivLoadingView->setHidden(true);
    LMProgressHUD::replaceMessage(text, *this, 40, {});
}

// The message is shown in either case, but the note and its retry are set only while there are no
// cards, so a failure never covers a list the user can still use.
void LumoraSearchView::listFailed(const std::string& text, std::function<void(LumoraSearchView&)> ask)
{
    showMessage(text);
    if (searchCount() > 0)
        return;
    m_askAgain = std::move(ask);
    // Weak, because the note lies on a table this view owns; a strong pointer kept there would tie
    // the view to itself.
    std::weak_ptr<LumoraSearchView> weakView = self();
    EmptyListNote::showFailure(*m_tableView, text, [weakView] {
        if (auto view = weakView.lock())
            view->askAgain();
    });
}

void LumoraSearchView::askAgain()
{
    // The slot is emptied before the call, not after: the retry may fail at once and store a new
    // one through listFailed, which a later reset would wipe out. It also means a second tap finds
    // nothing to run.
    if (auto ask = std::exchange(m_askAgain, nullptr))
        ask(*this);
}

void LumoraSearchView::startAsynRequestRecommand()
{
    EmptyListNote::show(*m_tableView, "");
    if (!Reachability::isReachable()) {
        // The panel appears only when it is hidden and there are no cards. If its button is
        // pressed while the network is still down, the panel is already up, so the else branch
        // gives a message instead.
        if (m_noNetView->isHidden() && searchCount() <= 0) {
            m_noNetView->setHidden(false);
            m_aivLoadingView->setHidden(true);
        } else {
            showMessage(kNoNetworkText);
        }
        return;
    }
    m_notFindView->setHidden(true);
    m_noNetView->setHidden(true);
    m_aivLoadingView->setHidden(false);
    auto view = self();
    // Taken when the request goes out and carried by value, so the callback can tell whether
    // showList has run in between.
    const int generation = m_generation;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetRecommandStar(),
        [view, generation](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // Cleared before the generation test, so that even a dropped answer lets an emptied
            // field ask for the recommendations again.
            view->isRequestRecommend = false;
            if (view->m_generation != generation)
                return; // the field has moved on to a search
            view->m_aivLoadingView->setHidden(true);
            if (error) {
                view->listFailed(serviceFailureText(error, kTimeoutText),
                                 [](LumoraSearchView& shown) { shown.startAsynRequestRecommand(); });
                return;
            }
            // With exceptions turned off, malformed text gives a discarded value rather than a
            // throw inside the callback.
            json reply = json::parse(text.value_or(""), nullptr, false);
            const json* stars = jsonArray(reply, "data");
            // No stars is not treated as a failure here: no note and no not-found view, unlike in
            // a search.
            if (!stars || stars->empty())
                return;
            view->appendStars(*stars, false);
            view->after(kRecommendPhotoDelay, [](LumoraSearchView& shown) { shown.loadImagesForVisibleRows(); });
        });
}

void LumoraSearchView::startAsynRequestSearch(const std::string& text)
{
    // Holds its own copy of the text, so a retry repeats the words that failed even if the field
    // has since been edited.
    auto again = [text](LumoraSearchView& view) { view.startAsynRequestSearch(text); };
    // Offline, a search goes straight to listFailed and doesn't use the no-network panel, which
    // belongs to the recommendations.
    if (!Reachability::isReachable()) {
        listFailed(kNoNetworkText, again);
        return;
    }
    EmptyListNote::show(*m_tableView, "");
    m_notFindView->setHidden(true);
    m_aivLoadingView->setHidden(false);
    auto view = self();
    const int generation = m_generation;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetStarByKeyword(text),
        [view, generation, again](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (view->m_generation != generation)
                return; // another search, or the recommendations, are shown now
            view->m_aivLoadingView->setHidden(true);
            if (error) {
                view->listFailed(serviceFailureText(error, kTimeoutText), again);
                return;
            }
            json answer = json::parse(reply.value_or(""), nullptr, false);
            const json* stars = jsonArray(answer, "data");
            // A reply without a list ends quietly, while an empty list is a real answer and brings
            // up the not-found view.
            if (!stars)
                return;
            if (stars->empty()) {
                view->m_notFindView->setHidden(false);
                view->bringSubviewToFront(view->m_notFindView.get());
                return;
            }
            view->appendStars(*stars, true);
            view->after(kSearchPhotoDelay, [](LumoraSearchView& shown) { shown.loadImagesForVisibleRows(); });
        });
}

// Adds to the end of arrSearch and never clears it; emptying is left to showList. Search results
// have their photo path built here from the image host and userLogo, replacing whatever fromJSON
// set. The table is reloaded once, after the last star is in.
void LumoraSearchView::appendStars(const json& stars, bool fromSearch)
{
    for (const auto& item : stars) {
        auto star = std::make_shared<StarInfo>(StarInfo::fromJSON(item));
        if (fromSearch)
            star->imgPath = ClientConfig::imageHost() + jsonTextOr(item, "userLogo");
        arrSearch.push_back(std::move(star));
    }
    m_tableView->reloadData();
}

void LumoraSearchView::showList(bool recommendations)
{
    // Raising the number is what makes requests already sent stale: a recommendation request that
    // left with 0 finds 1 here after a search and drops its answer.
    ++m_generation;
    arrSearch.clear();
    EmptyListNote::show(*m_tableView, "");
    const CGFloat width = m_tableView->frame().size.width;
    m_searchView->setFrame(CGRectMake(0, 0, width, recommendations ? kHeaderHeight : kSearchHeaderHeight));
    m_recommendTextView->setHidden(!recommendations);
    m_tableView->setTableHeaderView(m_searchView);
    m_tableView->reloadData();
}

void LumoraSearchView::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    // Blank input still puts the keyboard away, but the list on show stays as it is.
    const std::string text = trimSpacesAndTabs(searchBar->text());
    hideKeyboard();
    if (text.empty())
        return;
    showList(false);
    after(kRequestDelay, [text](LumoraSearchView& view) { view.startAsynRequestSearch(text); });
}

void LumoraSearchView::searchBarTextDidBeginEditing(UISearchBar*)
{
    m_hideKeyboardBtn->setHidden(false);
    bringSubviewToFront(m_hideKeyboardBtn.get());
}

void LumoraSearchView::searchBarTextDidChange(UISearchBar*, const std::string& searchText)
{
    // Typing alone changes nothing; only a field that has become empty brings the recommendations
    // back, and not while isRequestRecommend is set.
    if (!searchText.empty() || isRequestRecommend)
        return;
    isRequestRecommend = true;
    m_notFindView->setHidden(true);
    showList(true);
    after(kRequestDelay, [](LumoraSearchView& view) { view.startAsynRequestRecommand(); });
}

void LumoraSearchView::actionHidekeyboard(UIButton*)
{
    m_searchBar->searchField()->resignFirstResponder();
    m_hideKeyboardBtn->setHidden(true);
}

int LumoraSearchView::tableViewNumberOfRowsInSection(UITableView*, int)
{
    // Rounds up so an odd last star gets its own row: 5 stars give (5 + 1) / 2 = 3 rows, and 0
    // stars give 0.
    return (searchCount() + kCardsPerRow - 1) / kCardsPerRow;
}

std::shared_ptr<UITableViewCell> LumoraSearchView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    auto row = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Only a new row builds its two cards, at x = 12 and 165. A reused row keeps them, so
    // everything that depends on the star has to be set again below.
    if (!row) {
        row = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
        row->setBackgroundColor(UIColor::clearColor());
        for (int i = 0; i < kCardsPerRow; ++i) {
            auto card = StarSearchCell::make();
            card->setFrame(CGRectMake(12 + 153 * i, 0, StarSearchCell::kWidth, StarSearchCell::kHeight));
            card->setParentView(self());
            card->imgView->layer().setCornerRadius(3);
            card->imgView->setClipsToBounds(true);
            row->contentView().addSubview(card);
        }
    }
    // Counts cards, not subviews, so another kind of view in the row can't shift the numbering.
    int i = 0;
    for (const auto& view : row->contentView().subviews()) {
        auto card = std::dynamic_pointer_cast<StarSearchCell>(view);
        if (!card)
            continue;
        // Tags start at 1 and run across the rows: row 2 gets 5 and 6, which stand for
        // arrSearch[4] and arrSearch[5]. tapped() and loadImagesForVisibleRows subtract the 1
        // again.
        const int tag = 2 * indexPath.row + i++ + 1;
        card->setTag(tag);
        card->setHidden(searchCount() < tag);
        // With 5 stars the card tagged 6 is hidden, and must be skipped because arrSearch[5]
        // doesn't exist.
        if (searchCount() < tag)
            continue;
        const StarInfo& star = *arrSearch[static_cast<size_t>(tag - 1)];
        card->starNickLabel->setText(star.nickName);
        card->roomIdLabel->setText("房间号: " + star.roomId);
        card->starLevelImgView->setImage(UIImage::imageNamed(StarListCell::levelIconPath(std::atoi(star.starLevel.c_str()))));
        // A reused card may still be waiting for the photo of its former star; unless that load is
        // stopped, it could land on the new one.
        UIImageViewWebCache::cancelCurrentImageLoad(*card->imgView);
        card->imgView->setImage(BundleImage::starSilhouette());
    }
    return row;
}

void LumoraSearchView::loadImagesForVisibleRows()
{
    for (const auto& row : m_tableView->visibleCells()) {
        for (const auto& view : row->contentView().subviews()) {
            auto card = std::dynamic_pointer_cast<StarSearchCell>(view);
            const int index = card ? card->tag() - 1 : -1;
            // A view that isn't a card gives -1, and the hidden card of an odd last row gives an
            // index equal to the count, so both are passed over here.
            if (index < 0 || index >= searchCount() || arrSearch[static_cast<size_t>(index)]->imgPath.empty())
                continue;
            UIImageViewWebCache::setImageWithURL(*card->imgView, arrSearch[static_cast<size_t>(index)]->imgPath,
                                                 BundleImage::starSilhouette());
        }
    }
}

void LumoraSearchView::scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate)
{
    // The cards have no pull-to-refresh of their own: a pull as far as a list's asks again only
    // where a failure note offers it.
    if (EmptyListNote::shownOver(*m_tableView) && scrollView->contentOffset().y < -RefreshTableView::kThreshold) {
        askAgain();
        return;
    }
    // If the table is still gliding, scrollViewDidEndDecelerating loads the photos once it rests.
    if (!willDecelerate)
        loadImagesForVisibleRows();
}

void LumoraSearchView::tapped(int tag)
{
    // The tag was set when the row was filled and the list may have been emptied since, so it is
    // checked against the present count.
    if (tag < 1 || tag > searchCount())
        return;
    const StarInfo& star = *arrSearch[static_cast<size_t>(tag - 1)];
    if (!HttpRequestMethod::isQivRoom(star.roomId)) {
        StarOpening::openLiveRoom(ExtendView::viewController(*this), star);
        return;
    }
    // Stays visible until QueryQivPlayStatusFinish hides it, whatever the status.
    m_aivLoadingView->setHidden(false);
    HttpResponseParseMethod::QueryQivPlayStatus(star.userId, star.roomId, self());
}

void LumoraSearchView::QueryQivPlayStatusFinish(int32_t status, const std::string&, const json& dic)
{
    m_aivLoadingView->setHidden(true);
    // Any other status opens nothing. The null is the preview image, which this view doesn't
    // supply.
    if (status == 0)
        StarOpening::openShowRoom(ExtendView::viewController(*this), dic, nullptr);
}
