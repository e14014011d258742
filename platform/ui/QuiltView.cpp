/*
 * Lays cells of differing heights out in columns, putting each next cell under the column that is
 * shortest so far. updateGeometry asks the data source and delegate for the measurements and
 * stores a frame for each cell; tile then keeps real cells only for the frames in sight and
 * recycles the rest. Setters mark the geometry stale, and the queries bring it up to date before
 * they answer, so they can be called before a layout has happened.
 */
#include "platform/ui/QuiltView.h"

#include <algorithm>

namespace lumora {

QuiltView::QuiltView(const CGRect& frame) : UIScrollView(frame) {}

// Both are first asked at the next layout, not while being set.
void QuiltView::setDataSource(std::weak_ptr<QuiltViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    discardCells();
}

void QuiltView::setDelegate(std::weak_ptr<QuiltViewDelegate> delegate)
{
    m_delegate = delegate;
    // The base class keeps its own reference for scroll events, so the same object is registered
    // in both places.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
    discardCells();
}

void QuiltView::setHeaderView(std::shared_ptr<UIView> view)
{
    replaceAttached(m_headerView, std::move(view));
}

void QuiltView::setFooterView(std::shared_ptr<UIView> view)
{
    replaceAttached(m_footerView, std::move(view));
}

void QuiltView::replaceAttached(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view)
{
    // The old view is removed only while it is still here; it may have been moved into another
    // view since.
    if (slot && slot->superview() == this)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    m_geometryStale = true;
    setNeedsLayout();
}

void QuiltView::reloadData()
{
    discardCells();
    // The counts and the content size are right as soon as this returns; the cells themselves are
    // fetched at the next layout.
    updateGeometry();
}

void QuiltView::discardCells()
{
    for (int index : m_cells.keys())
        m_cells.recycle(index);
    m_geometryStale = true;
    setNeedsLayout();
}

std::shared_ptr<QuiltViewCell> QuiltView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier)
{
    return m_cells.dequeue(identifier);
}

CGFloat QuiltView::margin(QuiltViewDelegate* delegate, QuiltViewMarginType type)
{
    auto answer = delegate ? delegate->quiltViewMargin(this, type) : std::nullopt;
    // A missing delegate or answer gives the default margin, and a negative answer counts as 0.
    return std::max<CGFloat>(0, answer.value_or(kDefaultMargin));
}

void QuiltView::updateGeometry()
{
    const CGFloat width = bounds().width();
    // Scrolling and changes of height leave the frames as they are; only a new width or a stale
    // mark has them computed again.
    if (!m_geometryStale && width == m_laidOutWidth)
        return;
    // Cleared before the delegate and data source are asked: if one of them calls back into a
    // query such as numberOfColumns, that call returns early instead of starting this work again
    // without end.
    m_geometryStale = false;
    m_laidOutWidth = width;
    auto source = dataSource();
    auto delegate = quiltDelegate();
    QuiltViewDelegate* d = delegate.get();
    // At least one column, since the width is divided by this number and the searches for the
    // shortest and longest column need an element.
    m_columns = std::max(1, d ? d->quiltViewNumberOfColumns(this) : 2);
    const CGFloat left = margin(d, QuiltViewCellMarginLeft), space = margin(d, QuiltViewCellMarginColumnSpace);
    const CGFloat cellTop = margin(d, QuiltViewCellMarginTop), cellBottom = margin(d, QuiltViewCellMarginBottom);
    // With width 320, two columns and margins of 10, each column is (320 - 10 - 10 - 10) / 2 = 145
    // wide, and the second starts at 10 + 155 = 165.
    const CGFloat columnWidth =
        std::max<CGFloat>(0, (width - left - margin(d, QuiltViewCellMarginRight) - (m_columns - 1) * space) / m_columns);

    CGFloat top = 0;
    if (m_headerView) {
        m_headerView->setFrame(CGRectMake(0, 0, width, m_headerView->frame().height()));
        top = m_headerView->frame().height();
    }
    std::vector<CGFloat> columnEnds(m_columns, top + margin(d, QuiltViewMarginTop));
    int cells = source ? std::max(0, source->quiltViewNumberOfCells(this)) : 0;
    m_frames.clear();
    m_frames.reserve(cells);
    for (int row = 0; row < cells; ++row) {
        // min_element gives the first of equal ends, so ties go to the leftmost column and the
        // first cells fill the top row from the left.
        auto shortest = std::min_element(columnEnds.begin(), columnEnds.end());
        auto height = d ? d->quiltViewHeightForCellAtIndexPath(this, {0, row}) : std::nullopt;
        CGFloat x = left + (shortest - columnEnds.begin()) * (columnWidth + space);
        // Without an answer for the height the cell is square. A column ending at 10 with cell
        // margins of 10 puts a 145 high cell at 20 to 165, and the column then ends at 175.
        CGRect frame = CGRectMake(x, *shortest + cellTop, columnWidth, std::max<CGFloat>(0, height.value_or(columnWidth)));
        m_frames.push_back(frame);
        *shortest = frame.maxY() + cellBottom;
    }
    // The longest column decides where the footer goes; with no cells that is just the header and
    // the outer margins.
    CGFloat bottom = *std::max_element(columnEnds.begin(), columnEnds.end()) + margin(d, QuiltViewMarginBottom);
    if (m_footerView) {
        m_footerView->setFrame(CGRectMake(0, bottom, width, m_footerView->frame().height()));
        bottom += m_footerView->frame().height();
    }
    setContentSize({width, bottom});
}

int QuiltView::numberOfCells()
{
    updateGeometry();
    return static_cast<int>(m_frames.size());
}

int QuiltView::numberOfColumns()
{
    updateGeometry();
    return m_columns;
}

CGRect QuiltView::rectForCellAtIndexPath(const NSIndexPath& indexPath)
{
    updateGeometry();
    bool known = indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < int(m_frames.size());
    return known ? m_frames[indexPath.row] : CGRectZero;
}

std::optional<NSIndexPath> QuiltView::indexPathForCellAtPoint(CGPoint point)
{
    updateGeometry();
    for (size_t row = 0; row < m_frames.size(); ++row)
        if (m_frames[row].contains(point))
            return NSIndexPath{0, static_cast<int>(row)};
    return std::nullopt;
}

void QuiltView::layoutSubviews()
{
    updateGeometry();
    tile();
}

void QuiltView::tile()
{
    // A scroll view's bounds move with its content offset, so they are the part of the content in
    // sight.
    const CGRect visible = bounds();
    // Recycling comes before new cells are requested, so that the data source can dequeue these in
    // the same pass. The index test also catches rows that a new, smaller count no longer has.
    for (int index : m_cells.keys())
        if (index >= int(m_frames.size()) || !m_frames[index].intersects(visible))
            m_cells.recycle(index);
    auto source = dataSource();
    for (size_t row = 0; row < m_frames.size(); ++row) {
        const CGRect& frame = m_frames[row];
        if (!frame.intersects(visible))
            continue;
        int index = static_cast<int>(row);
        auto cell = m_cells.at(index);
        if (!cell) {
            cell = source ? source->quiltViewCellAtIndexPath(this, {0, index}) : nullptr;
            // With no cell given the place stays empty, and the next layout asks again.
            if (!cell)
                continue;
            // Inserted at the back, so that the header, the footer and other subviews stay in
            // front of the cells.
            insertSubview(cell, 0);
            m_cells.show(index, cell);
        }
        // Cells already on show are placed again too, because a new width or column count may have
        // moved their frames.
        cell->setFrame(frame);
    }
}

std::shared_ptr<QuiltViewCell> QuiltView::cellAtIndexPath(const NSIndexPath& indexPath)
{
    // A pending layout runs first, so the answer fits the current data; a row out of sight has no
    // cell and gives null.
    layoutIfNeeded();
    return indexPath.section == 0 ? m_cells.at(indexPath.row) : nullptr;
}

std::vector<std::shared_ptr<QuiltViewCell>> QuiltView::visibleCells()
{
    layoutIfNeeded();
    return m_cells.cells();
}

std::vector<NSIndexPath> QuiltView::indexPathsForVisibleCells()
{
    layoutIfNeeded();
    std::vector<NSIndexPath> paths;
    for (int index : m_cells.keys())
        paths.push_back({0, index});
    return paths;
}

void QuiltView::touchTapped(CGPoint point)
{
    auto indexPath = indexPathForCellAtPoint(point);
    auto delegate = quiltDelegate();
    // A tap between cells, or on the header or footer, matches no frame and is not reported.
    if (indexPath && delegate)
        delegate->quiltViewDidSelectCellAtIndexPath(this, *indexPath);
}

} // namespace lumora
