#pragma once
#include "platform/ui/QuiltViewCell.h"
#include "platform/ui/QuiltViewDataSource.h"
#include "platform/ui/QuiltViewDelegate.h"
#include "platform/ui/CellPool.h"
#include "platform/ui/UIScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumora {

// A scrolling grid of columns of equal width in which each cell, in order, goes to the column
// that ends highest (the leftmost of equals), so cells of different heights fill the columns
// like a quilt. A header view spans the top and a footer view the bottom. Only cells within the
// bounds are shown; one that scrolls out goes to a pool by reuse identifier. Data source and
// delegate are weak; reloadData asks for the shape at once and for cells at the next layout.
// A tap on a cell tells the delegate.
class QuiltView : public UIScrollView {
public:
    static constexpr CGFloat kDefaultMargin = 10;

    explicit QuiltView(const CGRect& frame);

    void setDataSource(std::weak_ptr<QuiltViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<QuiltViewDelegate> delegate);
    std::shared_ptr<QuiltViewDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<QuiltViewDelegate> quiltDelegate() const { return m_delegate.lock(); }

    std::shared_ptr<UIView> headerView() const { return m_headerView; }
    void setHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> footerView() const { return m_footerView; }
    void setFooterView(std::shared_ptr<UIView> view);

    void reloadData();
    std::shared_ptr<QuiltViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier);

    int numberOfCells();
    int numberOfColumns();
    CGRect rectForCellAtIndexPath(const NSIndexPath& indexPath);
    std::optional<NSIndexPath> indexPathForCellAtPoint(CGPoint point);
    // Null when the cell is not on screen.
    std::shared_ptr<QuiltViewCell> cellAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<QuiltViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleCells();

    void layoutSubviews() override;

protected:
    void touchTapped(CGPoint point) override;

private:
    CGFloat margin(QuiltViewDelegate* delegate, QuiltViewMarginType type);
    void replaceAttached(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view);
    void discardCells();
    void updateGeometry();
    void tile();

    std::weak_ptr<QuiltViewDataSource> m_dataSource;
    std::weak_ptr<QuiltViewDelegate> m_delegate;
    std::shared_ptr<UIView> m_headerView;
    std::shared_ptr<UIView> m_footerView;
    std::vector<CGRect> m_frames;  // of every cell, by row
    int m_columns = 0;
    bool m_geometryStale = true;
    CGFloat m_laidOutWidth = -1;
    CellPool<int, QuiltViewCell> m_cells;
};

} // namespace lumora
