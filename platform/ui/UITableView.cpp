/*
 * Computes where sections and rows lie from the counts and heights the data source and delegate
 * give, and keeps cells only for rows that meet the visible bounds. updateGeometry does the first
 * part in one pass, when m_geometryStale is set; tile then recycles the cells that left and asks
 * the source for those that came in. Looking up a row by point searches the same row tops that
 * place the cells, so touches and layout agree. Touches highlight a row, and a tap selects it or,
 * in editing mode, can open the delete confirmation.
 */
#include "platform/ui/UITableView.h"

#include "platform/ui/UITouch.h"

#include <algorithm>

namespace lumora {

UITableView::UITableView(const CGRect& frame, UITableViewStyle style) : UIScrollView(frame), m_style(style)
{
    setBackgroundColor(UIColor::whiteColor());
    installRowSwipe();
}

// A new data source or delegate is asked at the next layout, not while it is being set.
void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    discardRows();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate)
{
    m_delegate = delegate;
    // The scroll view is given the same object as its own delegate; one that has already expired
    // is passed on as none.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    discardRows();
}

void UITableView::setRowHeight(CGFloat height)
{
    m_rowHeight = height;
    reloadData();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Updates the cells now on screen; tile applies the style to those that appear later.
    for (auto& cell : m_cells.cells())
        cell->setShowsSeparator(style != UITableViewCellSeparatorStyleNone);
}

void UITableView::setSeparatorColor(UIColor color)
{
    m_separatorColor = color;
    for (auto& cell : m_cells.cells())
        cell->setSeparatorColor(color);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view)
{
    replaceAttached(m_tableHeaderView, std::move(view));
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view)
{
    replaceAttached(m_tableFooterView, std::move(view));
}

void UITableView::replaceAttached(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    // Rows start below the header view and the content ends below the footer view, so a change of
    // either moves tops or the content size.
    m_geometryStale = true;
    setNeedsLayout();
}

void UITableView::reloadData()
{
    discardRows();
    // Counts, row tops and content size are therefore current on return, while new cells wait for
    // the next layout.
    updateGeometry();
}

void UITableView::discardRows()
{
    hideDeleteConfirmation();
    m_highlighted.reset();
    for (auto& indexPath : m_cells.keys())
        recycle(indexPath);
    for (auto* shown : {&m_headers, &m_footers}) {
        for (auto& [section, view] : *shown)
            view->removeFromSuperview();
        shown->clear();
    }
    // The selection is dropped because after a reload the same index path may name a different
    // row.
    m_selected.reset();
    m_geometryStale = true;
    setNeedsLayout();
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return m_cells.dequeue(identifier);
}

void UITableView::recycle(const NSIndexPath& indexPath)
{
    // A recycled cell can be handed out for another row, so its delete confirmation is closed
    // first.
    if (m_confirming == indexPath)
        hideDeleteConfirmation();
    m_cells.recycle(indexPath);
}

void UITableView::updateGeometry()
{
    if (!m_geometryStale)
        return;
    // Cleared before the source and delegate are asked: if they call back into numberOfSections or
    // the like, no second pass starts, and they see just the sections finished so far.
    m_geometryStale = false;
    m_sections.clear();
    const CGFloat width = bounds().width();
    CGFloat y = 0;
    if (m_tableHeaderView) {
        m_tableHeaderView->setFrame(CGRectMake(0, 0, width, m_tableHeaderView->frame().height()));
        y = m_tableHeaderView->frame().height();
    }
    auto source = dataSource();
    auto delegate = tableDelegate();
    int sections = source ? std::max(0, source->numberOfSectionsInTableView(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = delegate ? std::max(0.0, delegate->tableViewHeightForHeaderInSection(this, s).value_or(0)) : 0;
        y += section.headerHeight;
        int rows = std::max(0, source->tableViewNumberOfRowsInSection(this, s));
        section.rowTops.reserve(rows + 1);
        for (int r = 0; r < rows; ++r) {
            section.rowTops.push_back(y);
            auto h = delegate ? delegate->tableViewHeightForRowAtIndexPath(this, {s, r}) : std::nullopt;
            // The delegate's height wins over m_rowHeight, and a negative one counts as 0, so the
            // tops never decrease, as the binary searches over them need.
            y += std::max(0.0, h.value_or(m_rowHeight));
        }
        // One top more than there are rows, so that each height is the difference of two
        // neighbours. Two rows of 44 below a 20 point header at the table's top give 20, 64, 108;
        // a section without rows holds a single top.
        section.rowTops.push_back(y);
        section.footerHeight = delegate ? std::max(0.0, delegate->tableViewHeightForFooterInSection(this, s).value_or(0)) : 0;
        y += section.footerHeight;
        m_sections.push_back(std::move(section));
    }
    if (m_tableFooterView) {
        m_tableFooterView->setFrame(CGRectMake(0, y, width, m_tableFooterView->frame().height()));
        y += m_tableFooterView->frame().height();
    }
    setContentSize({width, y});
}

int UITableView::numberOfSections()
{
    updateGeometry();
    return static_cast<int>(m_sections.size());
}

int UITableView::numberOfRowsInSection(int section)
{
    updateGeometry();
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[section].rowTops.size()) - 1;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath)
{
    // This call also refreshes the geometry, and it answers 0 for a section out of range, so a bad
    // section ends here as well as a bad row.
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return CGRectZero;
    const auto& tops = m_sections[indexPath.section].rowTops;
    return CGRectMake(0, tops[indexPath.row], bounds().width(), tops[indexPath.row + 1] - tops[indexPath.row]);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point)
{
    updateGeometry();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& tops = m_sections[s].rowTops;
        // Points on a header or footer lie between the row ranges of the sections and so match no
        // row. Only y is looked at.
        if (tops.size() < 2 || point.y < tops.front() || point.y >= tops.back())
            continue;
        // The row is the one before the first top past the point: with tops 0, 44, 88, a y of 44
        // finds index 2 and gives row 1. Where tops are equal the last one is taken, which skips
        // rows of no height.
        int row = static_cast<int>(std::upper_bound(tops.begin(), tops.end(), point.y) - tops.begin()) - 1;
        return NSIndexPath{static_cast<int>(s), row};
    }
    return std::nullopt;
}

void UITableView::layoutSubviews()
{
    updateGeometry();
    tile();
}

void UITableView::tile()
{
    const CGRect visible = bounds();
    const CGFloat width = visible.width();
    std::map<NSIndexPath, CGRect> wanted;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& tops = m_sections[s].rowTops;
        if (tops.size() < 2)
            continue;
        // The first row that ends below the top of the bounds, then on while rows start above its bottom.
        auto first = std::upper_bound(tops.begin(), tops.end() - 1, visible.minY());
        // One step back gives the row that crosses the upper edge: with tops 0, 44, 88, 132 and an
        // edge at 50, the search stops at index 2 and the loop starts at row 1.
        int row = std::max(0, static_cast<int>(first - tops.begin()) - 1);
        // Rows of no height get no cell. For a section wholly above the bounds the loop starts at
        // its last row, which the test against the upper edge rejects.
        for (; row + 1 < static_cast<int>(tops.size()) && tops[row] < visible.maxY(); ++row)
            if (tops[row + 1] > tops[row] && tops[row + 1] > visible.minY())
                wanted[{static_cast<int>(s), row}] = CGRectMake(0, tops[row], width, tops[row + 1] - tops[row]);
    }
    // Recycling comes before new cells are asked for, so the source can dequeue the cells that
    // just left for the rows coming in.
    for (auto& indexPath : m_cells.keys())
        if (!wanted.contains(indexPath))
            recycle(indexPath);
    auto source = dataSource();
    for (auto& [indexPath, frame] : wanted) {
        auto cell = m_cells.at(indexPath);
        if (!cell) {
            cell = source ? source->tableViewCellForRowAtIndexPath(this, indexPath) : nullptr;
            if (!cell)
                continue;
            // A reused cell may still carry the state of its former row, so selection and editing
            // are set anew for this one.
            cell->setSelected(m_selected == indexPath);
            cell->setEditing(m_editing && canEditRowAtIndexPath(indexPath));
            // Cells go behind the other subviews, which keeps headers and footers in front of
            // them.
            insertSubview(cell, 0);
            m_cells.show(indexPath, cell);
        }
        cell->setFrame(frame);
        cell->setShowsSeparator(m_separatorStyle != UITableViewCellSeparatorStyleNone);
        cell->setSeparatorColor(m_separatorColor);
    }
    placeSupplementary(m_headers, true, visible);
    placeSupplementary(m_footers, false, visible);
}

// Shows the headers or footers that meet the bounds. One that scrolls off, or has no height, is
// dropped rather than reused, and the delegate is asked again when it returns; while it stays on
// screen it is only given its frame.
void UITableView::placeSupplementary(std::map<int, std::shared_ptr<UIView>>& shown, bool header, const CGRect& visible)
{
    auto delegate = tableDelegate();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        int index = static_cast<int>(s);
        CGRect frame = header ? CGRectMake(0, section.top, visible.width(), section.headerHeight)
                              : CGRectMake(0, section.rowTops.back(), visible.width(), section.footerHeight);
        bool onScreen = !frame.isEmpty() && frame.intersects(visible);
        auto it = shown.find(index);
        if (!onScreen) {
            if (it != shown.end()) {
                it->second->removeFromSuperview();
                shown.erase(it);
            }
            continue;
        }
        if (it == shown.end()) {
            auto view = !delegate ? nullptr
                      : header    ? delegate->tableViewViewForHeaderInSection(this, index)
                                  : delegate->tableViewViewForFooterInSection(this, index);
            if (!view)
                continue;
            it = shown.emplace(index, view).first;
            addSubview(view);
        }
        it->second->setFrame(frame);
    }
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath)
{
    // Pending layout runs first, so the answer matches the current bounds and data; a row off
    // screen has no cell.
    layoutIfNeeded();
    return m_cells.at(indexPath);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells()
{
    layoutIfNeeded();
    return m_cells.cells();
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    return m_cells.keys();
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath)
{
    // Asked for first because it brings the geometry, and with it the content size, up to date
    // before the offset limits are read. The row goes to the top of the view or as near as the
    // limits allow: one at 900 with a largest offset of 700 stops at 700.
    CGRect row = rectForRowAtIndexPath(indexPath);
    CGPoint max = maximumContentOffset(), min = minimumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(row.minY(), min.y, max.y)});
}

void UITableView::selectRowAtIndexPath(const NSIndexPath& indexPath, bool)
{
    if (m_selected)
        deselectRowAtIndexPath(*m_selected);
    // Kept even when the row is off screen; tile marks the cell once it is made. The delegate is
    // not told here but in touchTapped.
    m_selected = indexPath;
    if (auto cell = m_cells.at(indexPath))
        cell->setSelected(true);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool)
{
    if (m_selected == indexPath)
        m_selected.reset();
    if (auto cell = m_cells.at(indexPath))
        cell->setSelected(false);
}

// A touch that puts an open delete button away does nothing else; in editing mode only the
// editing controls answer.
void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // Noted before the confirmation is hidden, and kept for touchTapped, which has to ignore the
    // tap that ends this same touch.
    m_touchPutAwayConfirmation = m_confirming.has_value();
    hideDeleteConfirmation();
    auto indexPath = !touches.empty() && m_allowsSelection && !m_editing && !m_touchPutAwayConfirmation
                         ? indexPathForRowAtPoint(touches.front()->locationInView(this))
                         : std::nullopt;
    if (indexPath) {
        if (auto cell = m_cells.at(*indexPath)) {
            m_highlighted = indexPath;
            cell->setHighlighted(true);
        }
    }
    UIScrollView::touchesBegan(touches, event);
}

void UITableView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesMoved(touches, event);
    // A drag scrolls the table instead of choosing a row, so the highlight goes as soon as
    // dragging starts.
    if (isDragging())
        unhighlight();
}

void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesEnded(touches, event);
    unhighlight();
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesCancelled(touches, event);
    unhighlight();
}

void UITableView::unhighlight()
{
    if (!m_highlighted)
        return;
    if (auto cell = m_cells.at(*m_highlighted))
        cell->setHighlighted(false);
    m_highlighted.reset();
}

void UITableView::touchTapped(CGPoint point)
{
    if (m_touchPutAwayConfirmation)
        return;
    if (m_editing) {
        auto row = indexPathForRowAtPoint(point);
        // In editing mode only a tap within the control's width from the left edge asks to delete;
        // elsewhere on the row it does nothing.
        if (row && point.x < UITableViewCell::kEditingControlWidth)
            showDeleteConfirmationForRowAtIndexPath(*row);
        return;
    }
    auto indexPath = m_allowsSelection ? indexPathForRowAtPoint(point) : std::nullopt;
    if (!indexPath)
        return;
    // Selected before the delegate hears of it, so that a delegate which deselects the row or
    // reloads the table in its callback has the last word.
    selectRowAtIndexPath(*indexPath);
    if (auto delegate = tableDelegate())
        delegate->tableViewDidSelectRowAtIndexPath(this, *indexPath);
}

} // namespace lumora
