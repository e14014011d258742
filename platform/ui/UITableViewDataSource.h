#pragma once
#include "platform/ui/NSIndexPath.h"

#include <memory>

namespace lumora {

class UITableView;
class UITableViewCell;

// Where a table gets its rows. Sections default to one.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(UITableView* tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(UITableView* tableView, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                            const NSIndexPath& indexPath) = 0;
};

} // namespace lumora
