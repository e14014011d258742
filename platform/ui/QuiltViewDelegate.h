#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollViewDelegate.h"

#include <optional>

namespace lumora {

class QuiltView;

// The spaces of a quilt grid.
enum QuiltViewMarginType {
    QuiltViewMarginTop = 0,          // between the header view and the columns
    QuiltViewMarginBottom,           // between the longest column and the footer view
    QuiltViewCellMarginLeft,         // the left edge to the first column
    QuiltViewCellMarginRight,        // the last column to the right edge
    QuiltViewCellMarginColumnSpace,  // between two columns
    QuiltViewCellMarginTop,          // above each cell
    QuiltViewCellMarginBottom,       // below each cell
};

// What a quilt grid asks and tells its delegate; every method is optional. Unanswered, a grid
// has two columns, square cells and margins of kDefaultMargin.
class QuiltViewDelegate : public UIScrollViewDelegate {
public:
    virtual int quiltViewNumberOfColumns(QuiltView* quiltView) { return 2; }
    virtual std::optional<CGFloat> quiltViewHeightForCellAtIndexPath(QuiltView* quiltView, const NSIndexPath& indexPath)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> quiltViewMargin(QuiltView* quiltView, QuiltViewMarginType marginType)
    {
        return std::nullopt;
    }
    virtual void quiltViewDidSelectCellAtIndexPath(QuiltView* quiltView, const NSIndexPath& indexPath) {}
};

} // namespace lumora
