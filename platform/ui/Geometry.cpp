/*
 * Combines rectangles by their normalised edges, so a negative width or height counts as the area
 * it covers.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>

namespace lumora {

bool CGRect::intersects(const CGRect& r) const
{
    return !intersection(r).isEmpty();
}

CGRect CGRect::intersection(const CGRect& r) const
{
    CGFloat x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    CGFloat x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    // Rectangles that only touch do not overlap: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, so
    // intersects is false.
    if (x1 <= x0 || y1 <= y0)
        return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRect::unionWith(const CGRect& r) const
{
    // An empty side is skipped, so CGRectZero does not stretch the union to the origin.
    if (isEmpty())
        return r;
    if (r.isEmpty())
        return *this;
    CGFloat x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    return CGRectMake(x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0);
}

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const
{
    return CGRectMake(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
}

} // namespace lumora
