/*
 * Loads a room's viewers, shows them in a folding table and fetches their photos as rows are
 * drawn. A load empties the page, sends a numbered request and fills m_audience from the reply
 * that still carries the current number. Drawing a row without a photo schedules a delayed fetch,
 * and the photo is stored in the viewer's object and put on the cell if it still shows him.
 * Tapping a row opens an action strip whose taps come back with the row number and go on to the
 * delegate. m_legal is true while a loaded list is shown, and photo work stops when it isn't.
 */
#include "room/AudienceView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "room/CustomAudienceCell.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/LMProgressHUD.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;
using nlohmann::json;

namespace {

constexpr UIColor kPageColor = UIColor::rgb255(255, 254, 248);
constexpr CGFloat kMessageYOffset = 40;
// Scheduling and cancelling must use this same name, or clearTableView would leave delayed fetches
// waiting.
constexpr const char* kPhotoSelector = "startDownloadImage";

// Whether the logged-in user is among the room's admins; ids may arrive as numbers.
bool userIsListed(const json& admins)
{
    const UserInfo& user = UserInfo::sharedInstance();
    // Entries that aren't objects are passed over, and an empty array means the user isn't an
    // admin.
    for (const auto& entry : admins)
        if (entry.is_object() && jsonTextOr(entry, "userid") == user.userId)
            return true;
    return false;
}

} // namespace

std::shared_ptr<AudienceView> AudienceView::initWithFrame(const CGRect& frame, std::weak_ptr<AudienceViewDelegate> delegate)
{
    auto view = std::make_shared<AudienceView>(frame);
    view->m_delegate = std::move(delegate);
    // build() hands self() to the table as data source and delegate, so it can run only after the
    // page is owned by a shared pointer.
    view->build();
    return view;
}

AudienceView::~AudienceView() { RunLoop::main().cancelPerforms(this); }

std::shared_ptr<AudienceView> AudienceView::self() { return std::static_pointer_cast<AudienceView>(shared_from_this()); }

void AudienceView::build()
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = frame().size.height;
    setBackgroundColor(kPageColor);

    m_table = std::make_shared<UICustomTableView>(CGRectMake(0, 0, width, height), UITableViewStylePlain);
    m_table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    m_table->setBackgroundColor(UIColor::clearColor());
    m_table->setShowsHorizontalScrollIndicator(false);
    m_table->setShowsVerticalScrollIndicator(true);
    m_table->setRowHeight(AudienceCell::kHeight);
    m_table->setDataSource(self());
    m_table->setDelegate(self());
    m_table->folderDelegate = self();
    addSubview(m_table);

    const CGFloat y = (height - 20) / 2;
    // The loading row has the table's full size and is added after it, so it lies over the rows.
    buildAivLoadingRow(CGRectMake(0, 0, width, height), CGRectMake(105, y, 20, 20), CGRectMake(130, y, 90, 20));
    m_aivLoadingLabel->setFont(UIFont::systemFontOfSize(13));
    addSubview(m_aivLoadingView);
}

void AudienceView::updateAudienceView(const std::string& roomId, const std::string& starId)
{
    // Clearing comes first: it outdates the earlier request and stops the old list's photo work
    // before the new request takes its number.
    clearTableView();
    showAivLoadingView();
    startAsyncRequestData(roomId, starId);
}

void AudienceView::startAsyncRequestData(const std::string& roomId, const std::string& starId)
{
    if (!Reachability::isReachable())
        return showMessage("网络不可用，请检查！");
    showAivLoadingView();
    // On a new page updateAudienceView raises the number to 1 while clearing and to 2 here. A
    // second update makes it 4, so the reply that carries 2 is dropped.
    const unsigned request = ++m_request;
    std::weak_ptr<AudienceView> weak = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetViewerList(starId, roomId),
        [weak, request](const std::optional<std::string>& text, const std::optional<Error>& error) {
            auto page = weak.lock();
            if (page && page->m_request == request)
                page->takeReply(text, error);
        });
}

void AudienceView::takeReply(const std::optional<std::string>& text, const std::optional<Error>& error)
{
    hideAivLoadingView();
    if (error) {
        const std::string description = error->description();
        return showMessage(description.empty() ? "网络连接超时！" : description);
    }
    // A reply without text is parsed as "". If no "data" object comes out, the page stays as it
    // is, with the loading row hidden and no message shown.
    const auto reply = jsonParse(text.value_or(""));
    const json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
    if (!data)
        return;
    // The count is told even when the reply has no list. It comes from the service, so it can
    // differ from the number of rows, which leaves out hidden viewers.
    if (auto delegate = m_delegate.lock())
        delegate->updateAudienceNum(jsonInt(*data, "count"));
    if (const json* admins = jsonArray(*data, "admin"); admins && UserInfo::sharedInstance().isLogin && userIsListed(*admins))
        m_isAdmin = true;
    const json* list = jsonArray(*data, "list");
    if (!list)
        return;
    // The old rows are dropped only once a new list is at hand; a reply without one returns above
    // and leaves them.
    m_audience.clear();
    for (const auto& entry : *list) {
        if (!entry.is_object() || jsonBool(entry, "cloaking"))
            continue;
        m_audience.push_back(std::make_shared<AudienceInfo>(AudienceInfo::fromJSON(entry)));
    }
    // Lets photo fetches through again after clearTableView stopped them.
    m_legal = true;
    m_table->reloadData();
}

void AudienceView::clearTableView()
{
    m_legal = false;
    // Makes the reply still on its way an old one, so it can't fill the page after it was emptied.
    ++m_request;
    // Fetches still waiting out their delay are cancelled here, those already running on the next
    // line; either could otherwise bring a photo for a row that is gone.
    RunLoop::main().cancelPerforms(this, kPhotoSelector);
    m_downloads.cancelAll();
    // The open strip is closed while its row still exists, before the viewers are removed.
    if (m_table->subClassContentView)
        m_table->closeFolder();
    m_audience.clear();
    m_table->reloadData();
}

void AudienceView::showMessage(const std::string& text)
{
    hideAivLoadingView();
    LMProgressHUD::showMessage(text, *this, kMessageYOffset, {});
}

int AudienceView::tableViewNumberOfRowsInSection(UITableView*, int) { return int(m_audience.size()); }

std::optional<CGFloat> AudienceView::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return AudienceCell::kHeight;
}

std::optional<CGFloat> AudienceView::tableViewXForRowAtIndexPath(UICustomTableView*, const NSIndexPath&) { return 40; }

std::shared_ptr<UITableViewCell> AudienceView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                             const NSIndexPath& indexPath)
{
    // A missing cell and one of another class both give null here, and a new cell is made.
    auto cell = std::dynamic_pointer_cast<CustomAudienceCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = CustomAudienceCell::create(kCellIdentifier);
    const auto& audience = m_audience.at(indexPath.row);
    cell->setAudienceCellWithOrder(indexPath.row, audience);
    // Set on every draw, because a reused cell may still carry the arrow of the row it showed
    // before.
    cell->arrowImg = BundleImage::named(m_unfoldedRow == indexPath.row ? "uparrow" : "downarrow");
    if (!audience->starPhoto) {
        // Held weakly, so a waiting fetch doesn't keep a viewer alive after the list has dropped
        // him.
        std::weak_ptr<AudienceInfo> weak = audience;
        RunLoop::main().performAfter(seconds(kPhotoDelaySeconds), self(), kPhotoSelector,
                                     std::function<void(AudienceView&)>([weak](AudienceView& page) {
                                         page.startDownloadImage(weak);
                                     }));
    }
    // Assigned even when null, which takes the former viewer's photo off a reused cell.
    cell->photoImg = audience->starPhoto;
    cell->redrawRect();
    return cell;
}

void AudienceView::startDownloadImage(const std::weak_ptr<AudienceInfo>& weak)
{
    auto audience = weak.lock();
    // The delay gives the page time to change: the list may have been cleared or replaced, or the
    // photo may have come through an earlier draw of the row.
    if (!m_legal || !audience || !rowOf(audience.get()) || audience->starPhoto)
        return;
    // The callback can hold a plain this because m_downloads belongs to the page and cancels its
    // downloads when it is destroyed.
    m_downloads.fetch(audience->userlogo, [this, weak](std::shared_ptr<UIImage> image) {
        if (auto audience = weak.lock())
            photoArrived(audience, image);
    });
}

void AudienceView::photoArrived(const std::shared_ptr<AudienceInfo>& audience, const std::shared_ptr<UIImage>& image)
{
    // The row is looked up again on arrival instead of being remembered from the start of the
    // fetch.
    const auto row = rowOf(audience.get());
    if (!m_legal || !row)
        return;
    // Kept in the viewer's object, so a later draw of the row uses it without another fetch, even
    // if no cell shows him now.
    audience->starPhoto = AudienceCell::generateRoundRectImageWithSource(image, CGSizeMake(kPhotoSide, kPhotoSide), kPhotoRadius);
    // A row off the screen has no cell, and then there is nothing to redraw.
    auto cell = std::dynamic_pointer_cast<CustomAudienceCell>(m_table->cellForRowAtIndexPath({0, *row}));
    if (cell && cell->shownAudience == audience) {
        cell->photoImg = audience->starPhoto;
        cell->redrawRect();
    }
}

std::optional<int> AudienceView::rowOf(const AudienceInfo* audience) const
{
    // Viewers are matched by object, not by user id. After a reload the same user is a new object,
    // so a photo fetched for the old one finds no row and is dropped.
    auto it = std::find_if(m_audience.begin(), m_audience.end(), [&](const auto& item) { return item.get() == audience; });
    return it == m_audience.end() ? std::nullopt : std::optional(int(it - m_audience.begin()));
}

void AudienceView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row is checked against the list before it is used as an index; the user's own row
    // doesn't unfold.
    if (indexPath.row >= int(m_audience.size()) || AudienceCell::isOwnRow(m_audience[indexPath.row]->userid))
        return;
    // Scrolling stays off while the strip is open; the callback passed to openFolderAtIndexPath
    // turns it on again.
    m_table->setScrollEnabled(false);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto strip = AudienceUnfoldView::initWithFrame(
        CGRectMake(0, 0, width, m_isAdmin ? AudienceUnfoldView::kAdminHeight : AudienceUnfoldView::kViewerHeight),
        m_isAdmin, self());
    // The strip reports this tag with each tap, and passOn uses it as the index into m_audience.
    strip->setTag(indexPath.row);
    m_unfoldedRow = indexPath.row;
    // Redraws the rows with m_unfoldedRow set, so the tapped one gets the up arrow before the
    // folder opens.
    m_table->reloadData();
    std::weak_ptr<AudienceView> weak = self();
    m_table->openFolderAtIndexPath(indexPath, strip, nullptr, nullptr, [weak] {
        auto page = weak.lock();
        if (!page)
            return;
        // Reset before the reload below, so that the row is drawn with its down arrow again.
        page->m_unfoldedRow.reset();
        page->m_table->setScrollEnabled(true);
        page->m_table->reloadData();
    });
}

void AudienceView::passOn(int row, void (AudienceViewDelegate::*action)(const AudienceInfo&))
{
    m_table->closeFolder();
    // The row number dates from when the strip was opened, so it is checked against the present
    // list: with three viewers, row 3 closes the strip and calls nothing.
    if (row < 0 || row >= int(m_audience.size()))
        return;
    const AudienceInfo audience = *m_audience[row]; // the delegate may reload the list
    if (auto delegate = m_delegate.lock())
        (delegate.get()->*action)(audience);
}

// These six differ only in the delegate method they name; closing the strip, the range check and
// the copy of the viewer are left to passOn.
void AudienceView::actionFile(int row) { passOn(row, &AudienceViewDelegate::lookAudienceFile); }
void AudienceView::actionSendGift(int row) { passOn(row, &AudienceViewDelegate::sendGift); }
void AudienceView::actionChat(int row) { passOn(row, &AudienceViewDelegate::sendChatMsg); }
void AudienceView::actionKickout(int row) { passOn(row, &AudienceViewDelegate::sendKickout); }
void AudienceView::actionBanspeak(int row) { passOn(row, &AudienceViewDelegate::sendBanspeak); }
void AudienceView::actionWarn(int row) { passOn(row, &AudienceViewDelegate::sendWarn); }
