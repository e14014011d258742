#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace lumora {

class UITableView;
class UIView;

// What a table asks and tells its delegate; every method is optional. A height left unanswered
// (nullopt) is the table's default.
class UITableViewDelegate : public UIScrollViewDelegate {
public:
    virtual std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView* tableView, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> tableViewHeightForFooterInSection(UITableView* tableView, int section)
    {
        return std::nullopt;
    }
    virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView* tableView, int section) { return nullptr; }
    virtual std::shared_ptr<UIView> tableViewViewForFooterInSection(UITableView* tableView, int section) { return nullptr; }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) {}
    // Unanswered: the table's own title.
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        UITableView* tableView, const NSIndexPath& indexPath)
    {
        return std::nullopt;
    }
};

} // namespace lumora
