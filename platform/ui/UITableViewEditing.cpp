// Editing a table's rows: editing mode, the delete button shown by a swipe or the editing
// control, committing a deletion, and taking deleted rows out.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITableView.h"

#include <set>

namespace lumora {

// The table's own left swipe across an editable row, which brings up the row's delete button.
class TableRowSwipe : public UIGestureRecognizerDelegate {
public:
    explicit TableRowSwipe(UITableView& table) : m_table(table) {}

    // The point is taken in the table's own coordinates, as indexPathForRowAtPoint expects; the
    // result is empty where no row lies.
    std::optional<NSIndexPath> rowUnder(UIGestureRecognizer* recognizer)
    {
        return m_table.indexPathForRowAtPoint(recognizer->locationInView(&m_table));
    }
    // In editing mode the swipe never begins. The row is tested before it is dereferenced, so a
    // swipe over no row is turned down as well.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override
    {
        auto row = rowUnder(recognizer);
        return !m_table.isEditing() && row && m_table.canEditRowAtIndexPath(*row);
    }
    void swiped(UIGestureRecognizer* recognizer)
    {
        if (auto row = rowUnder(recognizer))
            m_table.showDeleteConfirmationForRowAtIndexPath(*row);
    }

private:
    // A plain reference: the table holds this object in m_rowSwipe, and it must not be used once
    // the table is gone.
    UITableView& m_table;
};

void UITableView::installRowSwipe()
{
    m_rowSwipe = std::make_shared<TableRowSwipe>(*this);
    auto swipe = std::make_shared<UISwipeGestureRecognizer>();
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    swipe->addTarget(m_rowSwipe, &TableRowSwipe::swiped);
    swipe->setDelegate(m_rowSwipe);
    addGestureRecognizer(swipe);
}

// The row number is checked before the data source is asked, so the source isn't questioned about
// rows past the end. Without a data source nothing is editable.
bool UITableView::canEditRowAtIndexPath(const NSIndexPath& indexPath)
{
    auto source = dataSource();
    return source && indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section) &&
           source->tableViewCanEditRowAtIndexPath(this, indexPath);
}

// Only the cells now shown are told here. A row that can't be edited gets false even when editing
// starts, so its content stays at the left edge.
void UITableView::setEditing(bool editing, bool animated)
{
    m_editing = editing;
    hideDeleteConfirmation();
    for (auto& [indexPath, cell] : m_cells.shown())
        cell->setEditing(editing && canEditRowAtIndexPath(indexPath), animated);
}

// The earlier button goes first, so at most one row shows one. If the new row isn't editable or
// has no cell, the table ends up with none.
void UITableView::showDeleteConfirmationForRowAtIndexPath(const NSIndexPath& indexPath)
{
    hideDeleteConfirmation();
    auto cell = canEditRowAtIndexPath(indexPath) ? cellForRowAtIndexPath(indexPath) : nullptr;
    if (!cell)
        return;
    auto delegate = tableDelegate();
    auto title = delegate ? delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath)
                          : std::nullopt;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // The cell's layout keeps only the width of this frame; it sets the position and height
    // itself.
    button->setFrame(CGRectMake(0, 0, kDeleteButtonWidth, cell->bounds().height()));
    button->setBackgroundColor(UIColor::rgb255(255, 59, 48));
    button->setTitle(title.value_or(kDeleteButtonTitle), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    if (auto self = std::static_pointer_cast<UITableView>(weak_from_this().lock()))
        button->addTarget(self, &UITableView::commitDeletion, UIControlEventTouchUpInside);
    cell->setDeleteConfirmationButton(button);
    m_confirming = indexPath;
}

void UITableView::hideDeleteConfirmation()
{
    if (!m_confirming)
        return;
    // A row that has no cell any more has no button to remove, but its path is still cleared.
    if (auto cell = m_cells.at(*m_confirming))
        cell->setDeleteConfirmationButton(nullptr);
    m_confirming.reset();
}

void UITableView::commitDeletion()
{
    // The path is copied first because hideDeleteConfirmation clears m_confirming.
    auto indexPath = m_confirming;
    hideDeleteConfirmation();
    // Holds the table alive through the data source's call, which may let go of it.
    auto keep = weak_from_this().lock();
    if (auto source = dataSource(); source && indexPath)
        source->tableViewCommitEditingStyle(this, UITableViewCellEditingStyleDelete, *indexPath);
}

// Works in three stages: check the paths and the new counts against the old geometry, give the
// surviving cells their new paths, then measure and tile again.
void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    hideDeleteConfirmation();
    // With stale geometry there are no dependable old counts to compare with.
    if (m_geometryStale)
        return reloadData();
    // The set drops repeated paths, which would otherwise be counted twice below. With 3 rows
    // rowTops has 4 entries, so rows 0 to 2 pass; the cast to int keeps the subtraction from
    // wrapping around.
    std::set<NSIndexPath> deleted;
    for (const NSIndexPath& ip : indexPaths)
        if (ip.section >= 0 && ip.section < int(m_sections.size()) && ip.row >= 0 &&
            ip.row < int(m_sections[ip.section].rowTops.size()) - 1)
            deleted.insert(ip);
    // The data source must already count the rows without the deleted ones.
    auto source = dataSource();
    int sections = source ? source->numberOfSectionsInTableView(this) : 0;
    bool countsAddUp = sections == int(m_sections.size());
    for (int s = 0; countsAddUp && s < sections; ++s) {
        auto gone = std::count_if(deleted.begin(), deleted.end(), [s](auto& ip) { return ip.section == s; });
        // With 5 old rows and 2 of them deleted, the data source must answer 3.
        countsAddUp = source->tableViewNumberOfRowsInSection(this, s) == numberOfRowsInSection(s) - int(gone);
    }
    if (!countsAddUp)
        return reloadData();

    // Each surviving row moves up by the deleted rows above it in its section.
    auto moved = [&deleted](const NSIndexPath& ip) {
        // With rows 1 and 3 deleted, row 0 stays, row 2 becomes 1 and row 4 becomes 2.
        auto above = std::count_if(deleted.begin(), deleted.end(),
                                   [&ip](auto& d) { return d.section == ip.section && d.row < ip.row; });
        return NSIndexPath{ip.section, ip.row - int(above)};
    };
    // Built as a separate map, since renaming paths in place could run into a path still held by
    // another cell.
    decltype(m_cells)::Shown visible;
    for (auto& [ip, cell] : m_cells.shown()) {
        if (deleted.contains(ip))
            removeDeletedCell(cell, animation);
        else
            visible[moved(ip)] = cell;
    }
    m_cells.replaceShown(std::move(visible));
    // The selection follows its row to the new path, or ends if that row was deleted.
    if (m_selected)
        m_selected = deleted.contains(*m_selected) ? std::nullopt : std::optional(moved(*m_selected));
    m_highlighted.reset();
    // The row tops must be measured again before tile places cells by them.
    m_geometryStale = true;
    updateGeometry();
    tile();
    CGPoint offset = contentOffset();
    CGPoint max = maximumContentOffset();
    // A shorter table may leave the offset past its end: at 500 with a new maximum of 400, it goes
    // back to 400.
    if (offset.y > max.y)
        setContentOffset({offset.x, max.y});
}

void UITableView::removeDeletedCell(const std::shared_ptr<UITableViewCell>& cell, UITableViewRowAnimation animation)
{
    std::weak_ptr<UIView> weakTable = weak_from_this();
    // The closure owns the cell until the removal ends but holds the table weakly, so a running
    // animation doesn't keep the table alive. The alpha is restored before pooling, or a faded
    // cell would come back invisible.
    auto done = [cell, weakTable](bool) {
        cell->removeFromSuperview();
        cell->setAlpha(1);
        auto table = std::static_pointer_cast<UITableView>(weakTable.lock());
        if (table)
            table->m_cells.put(cell);
    };
    if (animation == UITableViewRowAnimationNone)
        return done(true);
    const CGFloat width = bounds().width();
    animateWithDuration(kRowAnimationDuration, [&] {
        CGRect f = cell->frame();
        // Left and right slide the cell out by a full table width; the other animated kinds all
        // fade it.
        if (animation == UITableViewRowAnimationLeft || animation == UITableViewRowAnimationRight)
            cell->setFrame(f.offsetBy(animation == UITableViewRowAnimationLeft ? -width : width, 0));
        else
            cell->setAlpha(0);
    }, done);
}

} // namespace lumora
