#pragma once
#include "platform/ui/NSIndexPath.h"

#include <memory>

namespace lumora {

class QuiltView;
class QuiltViewCell;

// Where a quilt grid gets its cells: one section, a cell per row.
class QuiltViewDataSource {
public:
    virtual ~QuiltViewDataSource() = default;
    virtual int quiltViewNumberOfCells(QuiltView* quiltView) = 0;
    virtual std::shared_ptr<QuiltViewCell> quiltViewCellAtIndexPath(QuiltView* quiltView, const NSIndexPath& indexPath) = 0;
};

} // namespace lumora
