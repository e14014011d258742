/*
 * Gives the interface code its value types for points, sizes, rectangles and edge insets, compared
 * field by field with exact floating-point equality. A rectangle may hold a negative width or
 * height: its edge accessors put the smaller coordinate first, and overlap, union and hit tests
 * build on those accessors. Offsets and edge insets work on the raw origin and size instead.
 */
#pragma once
#include <cmath>

namespace lumora {

// Points, sizes and rectangles in points, as the interface code measures them.
using CGFloat = double;

struct CGPoint {
    CGFloat x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;

    // For origin.x 10 and width -4, minX is 6, maxX is 10 and width() is 4.
    CGFloat minX() const { return std::fmin(origin.x, origin.x + size.width); }
    CGFloat minY() const { return std::fmin(origin.y, origin.y + size.height); }
    CGFloat maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    CGFloat maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    // The signed width is right here: 10 + -4 / 2 = 8, the middle of 6 and 10.
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::fabs(size.width); }
    CGFloat height() const { return std::fabs(size.height); }
    // Only a side of exactly zero is empty; a negative one still covers an area.
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Half-open: the right and bottom edges are outside, as hit testing expects.
    bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const CGRect& r) const;
    CGRect intersection(const CGRect& r) const;
    CGRect unionWith(const CGRect& r) const;
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
inline CGSize CGSizeMake(CGFloat w, CGFloat h) { return {w, h}; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return {{x, y}, {w, h}}; }
inline constexpr CGRect CGRectZero{};

// The bounding box of the rectangle's four corners mapped by `map` (a point to a point).
template <class Map>
CGRect mapRectCorners(const CGRect& r, Map map)
{
    // A turn can make any corner the extreme one, so all four are mapped: a 4 by 2 box at the
    // origin under (x, y) to (-y, x) spans x -2 to 0 and y 0 to 4.
    const CGPoint corners[] = {map(CGPoint{r.minX(), r.minY()}), map(CGPoint{r.maxX(), r.minY()}),
                               map(CGPoint{r.minX(), r.maxY()}), map(CGPoint{r.maxX(), r.maxY()})};
    CGFloat x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const CGPoint& p : corners) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right)
{
    return {top, left, bottom, right};
}
// A negative inset moves its edge outwards: left -5 on x 10, width 100 gives x 5, width 105.
inline CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i)
{
    return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
                      r.size.height - i.top - i.bottom);
}

} // namespace lumora
