#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"

#include <optional>

namespace lumora {
class UITableView;
}

// What a paged list asks and tells its owner; every method is optional. The table argument is
// always the list's inner table.
class HVTableViewDelegate {
public:
    virtual ~HVTableViewDelegate() = default;
    // Load the first page again (fresh) or the next page.
    virtual void startAsyncRequestData(bool fresh) {}
    virtual void hvTableViewStartAsyncRequestData(lumora::UITableView* tableView, bool fresh) {}
    // Unanswered: 44.
    virtual std::optional<lumora::CGFloat> hvTableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath)
    {
        return std::nullopt;
    }
    virtual void hvTableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) {}
    virtual bool hvTableViewCanEditRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath)
    {
        return false;
    }
    virtual void hvTableViewCommitEditingStyle(lumora::UITableView* tableView, int editingStyle,
                                               const lumora::NSIndexPath& indexPath)
    {
    }
};
