/*
 * Shows the new-user missions under a fixed band and opens a matching screen when one is tapped.
 * viewDidLoad lays out the list and sends the first request; its answer fills arrGift and reloads
 * the table. The row methods then read arrGift by row number, so the array and the table have to
 * change together. A tap turns the mission's id into a registry key through screenKeyOf, and the
 * shell supplies the screen for it.
 */
#include "gifts/RecvGiftViewController.h"

#include "gifts/GiftRecvCell.h"
#include "gifts/ServiceFailureText.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/RootViewController.h"

#include <nlohmann/json.hpp>

using namespace lumora;

// An id without a case gives an empty key, which the tap handler takes as nothing to open. Mission
// 10, for example, leads to "lMPayByAllViewController", while mission 3 does nothing.
std::string RecvGiftViewController::screenKeyOf(int giftId)
{
    switch (giftId) {
    case 1: return "registerViewController";
    case 2: return "modifyNicknameViewController";
    case 10: return "lMPayByAllViewController";
    default: return "";
    }
}

void RecvGiftViewController::viewDidLoad()
{
    // The table is inherited and is used from here on, so the base class does its set-up first.
    UniversalListViewController::viewDidLoad();
    hideTitleView();
    // The list gives up the band's height at the top: in a view 480 points high it starts at 33
    // and is 447 high. Moving the origin alone would push its last 33 points below the view.
    CGRect frame = m_tableView->frame();
    frame.origin.y = kBandHeight;
    frame.size.height = view()->bounds().size.height - kBandHeight;
    m_tableView->setFrame(frame);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setDelegate(self());
    m_tableView->setDataSource(self());
    buildBand();
    startAsyncRequestData(true);
}

// The band above the list: the screen's title and its close control.
void RecvGiftViewController::buildBand()
{
    const double width = view()->bounds().size.width;
    auto band = std::make_shared<UIView>(CGRectMake(0, 0, width, kBandHeight));
    band->setBackgroundColor(UIColor::rgb255(150, 104, 72));
    // The equal margins of 60 keep the title centred and clear of the close button: at a width of
    // 320 the title ends at 260 and the button starts at 270.
    auto title = std::make_shared<UILabel>(CGRectMake(60, 6, width - 120, 21));
    title->setText("新手任务");
    title->setFont(UIFont::boldSystemFontOfSize(16));
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setBackgroundColor(UIColor::clearColor());
    band->addSubview(title);
    auto close = UIButton::buttonWithType(UIButtonTypeCustom);
    close->setFrame(CGRectMake(width - 50, 4, 44, 25));
    close->setTitle("关闭", UIControlStateNormal);
    close->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    close->addTarget(self(), &RecvGiftViewController::actionClose, UIControlEventTouchUpInside);
    band->addSubview(close);
    view()->addSubview(band);
}

void RecvGiftViewController::viewDidAppear(bool animated)
{
    UniversalListViewController::viewDidAppear(animated);
    // Asks again for as long as no rows are held, for instance after an earlier request failed.
    // The request from viewDidLoad may still be out at the first appearance; a second answer
    // replaces the rows and does not add to them.
    if (arrGift.empty())
        startAsyncRequestData(true);
}

void RecvGiftViewController::actionClose() { dismissViewControllerAnimated(true); }

void RecvGiftViewController::actionOpt(int row) { Log::write("tag:" + std::to_string(row)); }

void RecvGiftViewController::startAsyncRequestData(bool fresh)
{
    if (!Reachability::isReachable()) {
        // The table is told here that reloading is over, because no request goes out whose answer
        // could do it.
        m_tableView->finishReloadingData();
        LMProgressHUD::showMessage("网络不可用，请检查！", *view(), {});
        return;
    }
    m_tableView->showAivLoadingView();
    m_tableView->bringAivLoadingViewToFront();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetNewMissionList(),
        [screen = self(), fresh](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // Comes before the checks on the reply, so a failed or malformed answer ends the
            // request in the table too. The reload is ended just for a fresh request.
            screen->m_tableView->setRequestDataFinished();
            if (fresh)
                screen->m_tableView->finishReloadingData();
            if (!text) {
                LMProgressHUD::showMessage(serviceFailureText(error), *screen->view(), {});
                return;
            }
            auto reply = jsonParse(*text);
            if (!reply || !reply->is_object())
                return;
            screen->m_tableView->hideAivLoadingView();
            if (!jsonArray(*reply, "data"))
                return;
            // The old rows are dropped only once "data" is known to be an array, so a failed or
            // malformed answer leaves the present list on screen.
            screen->arrGift.clear();
            for (const nlohmann::json* entry : jsonObjects(*reply, "data")) {
                auto mission = GiftRecvInfo::fromJsonDictionary(*entry);
                // The hidden mission is left out here and not in the row methods, so that row
                // numbers match arrGift. Ids 1, 12 and 10 give row 0 for mission 1 and row 1 for
                // mission 10.
                if (mission->giftId != kHiddenMission)
                    screen->arrGift.push_back(std::move(mission));
            }
            screen->m_tableView->reloadData();
        });
}

int RecvGiftViewController::hvTableViewNumberOfRowsInSection(UITableView*, int) { return int(arrGift.size()); }

std::optional<CGFloat> RecvGiftViewController::hvTableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return GiftRecvCell::kHeight;
}

std::shared_ptr<UITableViewCell> RecvGiftViewController::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                          const NSIndexPath& indexPath)
{
    // The cast gives null when there is no cell to reuse or it is of another class; both cases
    // lead to a new cell.
    auto cell = std::dynamic_pointer_cast<GiftRecvCell>(
        tableView->dequeueReusableCellWithIdentifier(GiftRecvCell::kReuseIdentifier));
    if (!cell)
        cell = GiftRecvCell::make(tableView->bounds().size.width);
    // A reused cell still carries the tag and content of its earlier row, so everything is set
    // again each time.
    cell->setTag(indexPath.row);
    cell->setParentView(self());
    // The row is not checked here: it relies on the table asking only for rows within the count
    // given above, hence the reload after each change of arrGift.
    cell->setUpWithMission(*arrGift[indexPath.row]);
    return cell;
}

void RecvGiftViewController::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    // Done before any of the checks, so the row loses its selection even when no screen opens.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || size_t(indexPath.row) >= arrGift.size())
        return;
    const GiftRecvInfo& mission = *arrGift[indexPath.row];
    const std::string key = screenKeyOf(mission.giftId);
    auto shell = AppShell::current();
    // Either flag is enough to stop the tap, and so is an id without a screen or the absence of a
    // shell.
    if (key.empty() || mission.isAccept || mission.isComplete || !shell)
        return;
    auto screen = shell->screenToPresent(key);
    if (!screen)
        return;
    // Set before the screen is presented, and just on screens derived from RootViewController;
    // others are presented as they are.
    if (auto titled = std::dynamic_pointer_cast<RootViewController>(screen))
        titled->isRemoveFromSuperview = true;
    presentViewController(screen, true);
}
