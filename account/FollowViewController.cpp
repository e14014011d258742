/*
 * Fills the list of followed users and carries out a row's cancel. A cell hands its record to
 * actionCancelWithRecord, which asks the service; after a reply with status 1, cancelled takes the
 * row out, moves the paging back and schedules resetFooterView. The inherited rows, rowCount and
 * paging are the shared state, and they have to change together, since the table, the footer and
 * the next page request are all worked out from them.
 */
#include "account/FollowViewController.h"

#include "account/UserCenterViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UITableView.h"
#include "service/AppHttpRequest.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/ServiceMessage.h"

#include <algorithm>

using namespace lumora;

// The size sent here is the one cancelled and resetFooterView divide and compare by; with two
// different sizes they would ask for the wrong page.
Parameters FollowViewController::pageCall(int page) const
{
    return HttpRequestMethod::packageGetUserFollowList(page, kPageSize, 0, "", false);
}

std::shared_ptr<UITableViewCell> FollowViewController::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                       const NSIndexPath& indexPath)
{
    auto cell =
        std::dynamic_pointer_cast<FollowCell>(tableView->dequeueReusableCellWithIdentifier(FansCell::kReuseIdentifier));
    // The cast also gives null for a dequeued cell of another type. The parent is set once, at
    // creation, because a reused cell keeps it.
    if (!cell) {
        cell = FollowCell::make(FansCell::kReuseIdentifier);
        cell->setParentView(std::static_pointer_cast<FollowViewController>(shared_from_this()));
    }
    if (indexPath.row < rowCount && indexPath.row < static_cast<int>(rows.size()))
        cell->setFollowRecord(rows[indexPath.row]);
    return cell;
}

void FollowViewController::configureUserPage(UserCenterViewController& page)
{
    page.isFromFollow = true;
    page.setFollowReloadDelegate(std::static_pointer_cast<FollowViewController>(shared_from_this()));
}

void FollowViewController::actionCancelWithRecord(const std::shared_ptr<FansInfo>& record)
{
    if (!Reachability::isReachable()) {
        tell("网络连接超时！");
        return;
    }
    m_tableView->showAivLoadingViewWithText("取消关注中...");
    auto self = std::static_pointer_cast<FollowViewController>(shared_from_this());
    // The callback holds the screen and the record, so both outlive a row or screen that goes away
    // before the reply.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageCancelFollow(record->followUserId),
        [self, record](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            self->m_tableView->hideAivLoadingView();
            // A missing or unreadable reply becomes a null value here and so ends in the failure
            // message below, like an error.
            const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
            if (error || !json.is_object() || jsonInt(json, "status") != 1) {
                self->tell("取消关注失败！");
                return;
            }
            self->cancelled(record);
        });
}

void FollowViewController::cancelled(const std::shared_ptr<FansInfo>& record)
{
    // A reload while the call ran may have dropped the row already.
    auto held = std::find(rows.begin(), rows.end(), record);
    if (held == rows.end())
        return;
    // Taken before the erase, which invalidates the iterator; the table below still needs the old
    // position.
    const int index = static_cast<int>(held - rows.begin());
    rows.erase(held);
    rowCount = static_cast<int>(rows.size());
    // The service's later pages moved up by one: the next page is the one holding the first
    // user not yet shown, and a page that repeats a held user loses the repeat.
    paging.restartAt(rowCount / kPageSize + 1);
    m_tableView->m_tableView->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(index, 0)}, UITableViewRowAnimationFade);
    noteWhenEmpty();

    UserInfo& user = UserInfo::sharedInstance();
    user.followCount -= 1;
    if (auto shell = AppShell::current())
        if (auto center = std::dynamic_pointer_cast<UserCenterViewController>(shell->valueForKey("userCenterViewController")))
            if (center->myattentionnum)
                center->myattentionnum->setText(std::to_string(user.followCount));
    // Cancels in quick succession leave one reset, after the last: each reset would ask the next
    // page, a later one again once the answer to the first had come.
    RunLoop::main().cancelPerforms(this, "resetFooterView");
    // The name has to match the one cancelled above. With a delay of 0.5, removals at 0.0 and 0.3
    // seconds leave one reset, at 0.8.
    RunLoop::main().performAfter<FollowViewController>(
        lumora::seconds(kResetFooterDelay),
        std::static_pointer_cast<FollowViewController>(shared_from_this()), "resetFooterView",
        [](FollowViewController& list) { list.resetFooterView(); });
}

void FollowViewController::resetFooterView()
{
    if (rowCount >= kPageSize)
        setFooterView();
    // If pages held 20 users, going from 21 rows to 20 makes cancelled restart at 20 / 20 + 1 = 2,
    // and that page is asked for here. The flag goes up first, so a request already running is not
    // doubled.
    if (rowCount == kPageSize && !m_tableView->isRequestingData) {
        m_tableView->isRequestingData = true;
        startAsyncRequestData(false);
    }
    m_tableView->reloadData();
}

void FollowViewController::followReloadData()
{
    m_tableView->showAivLoadingViewWithText("正在刷新...");
    postPage(paging.begin(true), [](UserListViewController& base, const ListPaging::Request& request,
                                    const std::optional<std::string>& reply, const std::optional<Error>& error) {
        auto& list = static_cast<FollowViewController&>(base);
        // Hidden before the check below, so that an answer no longer wanted still takes the
        // loading view away.
        list.m_tableView->hideAivLoadingView();
        if (!list.paging.wanted(request))
            return;
        if (error) {
            list.tell(serviceFailureText(error, "网络连接超时！"));
            return;
        }
        int count = 0;
        if (list.takePage(request, reply.value_or(""), &count))
            list.m_tableView->reloadData();
        list.noteWhenEmpty();
    });
}
