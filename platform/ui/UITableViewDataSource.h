#pragma once
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>

namespace lumora {

class UITableView;

// Where a table gets its rows. Sections default to one; rows are not editable unless the data
// source says so.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(UITableView* tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(UITableView* tableView, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                            const NSIndexPath& indexPath) = 0;
    virtual bool tableViewCanEditRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) { return false; }
    // The user confirmed an edit of the row; the data source changes its rows and tells the table.
    virtual void tableViewCommitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle editingStyle,
                                             const NSIndexPath& indexPath)
    {
    }
};

} // namespace lumora
