/*
 * Supplies the fans list with the request for a page and with filled FansCell rows, taking the
 * users from the inherited rows.
 */
#include "account/FansViewController.h"

#include "account/FansCell.h"
#include "platform/ui/UITableView.h"

using namespace lumora;

Parameters FansViewController::pageCall(int page) const
{
    return HttpRequestMethod::packageGetUserFansList(page, kPageSize, "");
}

std::shared_ptr<UITableViewCell> FansViewController::hvTableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                     const NSIndexPath& indexPath)
{
    // The cast gives null for an empty queue and for a cell of another type; both lead to a new
    // cell.
    auto cell = std::dynamic_pointer_cast<FansCell>(tableView->dequeueReusableCellWithIdentifier(FansCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<FansCell>(FansCell::kReuseIdentifier);
    if (indexPath.row < static_cast<int>(rows.size()))
        cell->setRecord(*rows[indexPath.row]);
    return cell;
}
