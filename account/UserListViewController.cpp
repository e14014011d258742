/*
 * Runs a paged, reloadable list of users for screens that supply the title, the call, the texts
 * and the user behind a row. A load travels from startAsyncRequestData through postPage to
 * pageArrived, which drops outdated answers, and on to takePage, which merges the users into the
 * rows. The table is told rowCount, so rows and rowCount have to agree before reloadData.
 * Selecting a row opens that user's page, and actionBack slides the list out and clears its entry
 * in the shell.
 */
#include "account/UserListViewController.h"

#include "account/ChildScreens.h"
#include "account/UserCenterViewController.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/ServiceMessage.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr double kSlideOutSeconds = 0.3;

} // namespace

void UserListViewController::viewDidLoad()
{
    UniversalListViewController::viewDidLoad();
    auto self = std::static_pointer_cast<UserListViewController>(shared_from_this());
    delegate = self;
    m_tableView->setDelegate(self);
    m_tableView->setDataSource(self);
    setTitleBarText(title());
}

void UserListViewController::tell(const std::string& text)
{
    LMProgressHUD::showMessage(text, *view(), {});
}

void UserListViewController::startAsyncRequestData(bool fresh)
{
    // Offline, the table's loading state is ended here and paging.begin is not called, so the
    // paging state stays as it was.
    if (!Reachability::isReachable()) {
        m_tableView->finishReloadingData();
        m_tableView->setRequestDataFinished();
        pageFailed("网络不可用，请检查！", rows.empty());
        return;
    }
    postPage(paging.begin(fresh), [](UserListViewController& list, const ListPaging::Request& request,
                                     const std::optional<std::string>& reply, const std::optional<Error>& error) {
        list.pageArrived(request, reply, error);
    });
}

void UserListViewController::postPage(
    const ListPaging::Request& request,
    std::function<void(UserListViewController&, const ListPaging::Request&, const std::optional<std::string>&,
                       const std::optional<Error>&)>
        answered)
{
    // Held by the callback below, so the list lives until the reply has been handled, even if its
    // screen is closed meanwhile.
    auto self = std::static_pointer_cast<UserListViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", pageCall(request.page),
        [self, request, answered = std::move(answered)](const std::optional<std::string>& reply,
                                                        const std::optional<Error>& error) {
            answered(*self, request, reply, error);
        });
}

void UserListViewController::pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                                         const std::optional<Error>& error)
{
    // An answer overtaken by a newer first page, or a page the list no longer expects, changes nothing.
    if (!pageAnswered(request))
        return;
    if (error) {
        pageFailed(serviceFailureText(error, "网络连接超时！"), rows.empty());
        return;
    }
    int count = 0;
    const bool parsed = takePage(request, reply.value_or(""), &count);
    // Holds after an empty first page, and also after an unreadable reply when nothing was listed
    // before.
    if (rows.empty()) {
        tell(emptyText());
        rowCount = 0;
        m_tableView->reloadData();
    }
    noteWhenEmpty();
    if (count == 0)
        removeFooterView();
    if (parsed && count >= 1) {
        m_tableView->reloadData();
        // count is the parser's number, not the number of rows added: a page of 15 with 2 repeated
        // users still keeps the footer, while a page of 14 is taken as the last one and removes
        // it.
        if (count < kPageSize)
            removeFooterView();
        else
            setFooterView();
    }
}

void UserListViewController::noteWhenEmpty()
{
    EmptyListNote::show(*m_tableView, rows.empty() ? emptyText() : "");
}

bool UserListViewController::takePage(const ListPaging::Request& request, const std::string& reply, int* count)
{
    std::vector<std::shared_ptr<FansInfo>> page;
    if (!parseFansJSONStringToArray(reply, &page, count, true))
        return false;
    // Cleared only once the reply has parsed, so a failed refresh leaves the old rows in place.
    if (request.fresh)
        rows.clear();
    for (auto& row : page) {
        // Rows added earlier from this same page are compared too. With 15 rows held, a next page
        // of 15 that repeats one user brings the list to 29.
        const bool held = std::any_of(rows.begin(), rows.end(),
                                      [&](const auto& kept) { return userOf(*kept) == userOf(*row); });
        if (!held)
            rows.push_back(std::move(row));
    }
    rowCount = static_cast<int>(rows.size());
    // An empty later page is not marked as taken, whereas a fresh page is, even when it is empty.
    if (request.fresh || *count >= 1)
        paging.taken(request);
    return true;
}

void UserListViewController::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    // Ignores a tap whose index has no row behind it, which would otherwise read outside the
    // vector.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()))
        return;
    auto page = std::make_shared<UserCenterViewController>();
    page->setID(userOf(*rows[indexPath.row]));
    page->setIsOther(true);
    configureUserPage(*page);
    presentViewController(page, false);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void UserListViewController::actionBack(UIButton*)
{
    auto shell = AppShell::current();
    auto center = shell ? shell->valueForKey("userCenterViewController") : nullptr;
    auto self = std::static_pointer_cast<UserListViewController>(shared_from_this());
    // The closure keeps the list alive through the slide, although the shell's entry under
    // registryKey() is cleared right after the slide is started. Without a shell or a user centre,
    // a null view is passed.
    ChildScreens::slideOut(*this, center ? center->view() : nullptr, kSlideOutSeconds, [self] {
        self->view()->removeFromSuperview();
        if (auto opener = self->m_delegate.lock())
            opener->setLeftViewController();
    });
    if (shell)
        shell->setValue(nullptr, registryKey());
}
