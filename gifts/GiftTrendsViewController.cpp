/*
 * Loads a room's gift list each time the screen appears and shows either a table of rows or an
 * invitation. viewWillAppear starts the request, and its callback reports a failure, fills
 * m_dataList for showList, or calls showInvitation. Table and invitation are made when first
 * needed, then hidden, shown or raised. The table reads m_dataList through the data source
 * methods, so the list has to be filled before reloadData runs.
 */
#include "gifts/GiftTrendsViewController.h"

#include "gifts/GiftTrendsCell.h"
#include "gifts/ServiceFailureText.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/GiftInvitation.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr unsigned kFollowsTheView = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

} // namespace

void GiftTrendsViewController::viewDidLoad()
{
    MyListViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::rgb255(233, 227, 218));
    setTitleBarText("本场礼物动态");
    buildHeader();
}

void GiftTrendsViewController::buildHeader()
{
    const double width = view()->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, kHeaderTop, width, kHeaderHeight));
    header->setBackgroundColor(UIColor::rgb255(229, 229, 229));
    const char* titles[] = {"收到的礼物", "赠送者", "时间"};
    for (int column = 0; column < 3; ++column) {
        // The product is taken first and in floating point, so thirds aren't cut to whole numbers:
        // at a width of 320 the columns start at 0, 106.7 and 213.3. The rows divide the width the
        // same way for the sender and the time.
        auto label = std::make_shared<UILabel>(CGRectMake(column * width / 3, 5, width / 3, 20));
        label->setText(titles[column]);
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setTextColor(UIColor::rgb255(167, 167, 167));
        label->setBackgroundColor(UIColor::clearColor());
        header->addSubview(label);
    }
    view()->addSubview(header);
}

void GiftTrendsViewController::viewWillAppear(bool animated)
{
    MyListViewController::viewWillAppear(animated);
    // The status bar belongs to the whole app, so what is shown here is hidden again in
    // viewWillDisappear.
    UIApplication::sharedApplication().setStatusBarHidden(false);
    startAsyncRequestData();
}

void GiftTrendsViewController::viewWillDisappear(bool animated)
{
    MyListViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

void GiftTrendsViewController::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(true); }

void GiftTrendsViewController::handleTapGestureRecongnizer() { dismissToGiftShop(*this); }

void GiftTrendsViewController::startAsyncRequestData()
{
    // Without a network no request is sent, and whatever list or invitation was on the screen
    // stays as it was.
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetLiveGiftList(roomid),
        [page = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (!text) {
                page->showMessage(serviceFailureText(error));
                return;
            }
            auto reply = jsonParse(*text);
            // Text that doesn't parse, or parses to something other than an object, counts as an
            // empty list and leads to the invitation, not to a failure message. The entries are
            // plain pointers, so `reply` has to stay in scope until the loop below has copied
            // their values.
            const auto entries = reply && reply->is_object() ? jsonObjects(*reply, "data")
                                                             : std::vector<const nlohmann::json*>{};
            // Leaves before the clear, so that m_dataList still matches the rows the table already
            // drew.
            if (entries.empty())
                return page->showInvitation();
            page->m_dataList.clear();
            for (const nlohmann::json* entry : entries)
                page->m_dataList.push_back(GiftTrendsInfo::initWithJsonDictionary(*entry));
            page->showList();
        });
}

void GiftTrendsViewController::showList()
{
    if (m_invitation)
        m_invitation->setHidden(true);
    // Source, delegate and frame are set once, with the first list; later lists just reload. The
    // table takes what lies under the header: it starts at 44 + 30 = 74, so a view 480 high leaves
    // it 406.
    if (!m_tableView) {
        const CGRect b = view()->bounds();
        const double top = kHeaderTop + kHeaderHeight;
        m_tableView = std::make_shared<UITableView>(CGRectMake(0, top, b.size.width, b.size.height - top));
        m_tableView->setBackgroundColor(UIColor::clearColor());
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
        m_tableView->setAutoresizingMask(kFollowsTheView);
        m_tableView->setDataSource(self());
        m_tableView->setDelegate(self());
        view()->addSubview(m_tableView);
    }
    m_tableView->setHidden(false);
    m_tableView->reloadData();
}

// The screen keeps the last list it showed; the invitation is laid over it.
void GiftTrendsViewController::showInvitation()
{
    // The recognizer is added along with the label, inside the test, so that showing the
    // invitation again doesn't attach a second one and run the tap handler twice.
    if (!m_invitation) {
        m_invitation = makeGiftInvitation(CGRectMake(0, 100, view()->bounds().size.width, 30), kInvitation);
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(self(), &GiftTrendsViewController::handleTapGestureRecongnizer);
        m_invitation->addGestureRecognizer(tap);
        view()->addSubview(m_invitation);
    }
    m_invitation->setHidden(false);
    // A table made after the invitation lies above it in the view order and would cover it without
    // this.
    view()->bringSubviewToFront(m_invitation.get());
}

int GiftTrendsViewController::tableViewNumberOfRowsInSection(UITableView*, int) { return int(m_dataList.size()); }

std::optional<CGFloat> GiftTrendsViewController::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return GiftTrendsCell::CellHeight();
}

std::shared_ptr<UITableViewCell> GiftTrendsViewController::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                          const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<GiftTrendsCell>(
        tableView->dequeueReusableCellWithIdentifier(GiftTrendsCell::kReuseIdentifier));
    // Null when no row is waiting for reuse, or when the one found is of another class. The width
    // is read here and stays with the cell through its reuse.
    if (!cell)
        cell = std::make_shared<GiftTrendsCell>(tableView->bounds().size.width);
    // The row needs no range check as long as the table was reloaded after the list last changed,
    // since the row count comes from the same list.
    cell->setUpWithGiftTrendsInfo(*m_dataList[indexPath.row], indexPath.row);
    return cell;
}
