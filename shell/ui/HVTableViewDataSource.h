#pragma once
#include "platform/ui/NSIndexPath.h"

#include <memory>

namespace lumora {
class UITableView;
class UITableViewCell;
}

// Where a paged list gets its rows; the table argument is the list's inner table.
class HVTableViewDataSource {
public:
    virtual ~HVTableViewDataSource() = default;
    virtual int hvTableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) = 0;
    virtual std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(
        lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) = 0;
    virtual int numberOfSectionsInTableView(lumora::UITableView* tableView) { return 1; }
};
