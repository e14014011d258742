/*
 * Records a path as a list of elements and replays it in two ways: flattened turns it into runs of
 * points, addTo into cairo calls. An element stores its own points but not where it begins, so
 * both replays carry the current point and the start of the subpath along. Quadratic curves are
 * turned into cubics on replay.
 */
#include "platform/ui/CGPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

constexpr int kCurveSteps = 24;

CGPoint cubicAt(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, double s)
{
    double r = 1 - s;
    double a = r * r * r, b = 3 * r * r * s, c = 3 * r * s * s, d = s * s * s;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The cubic with the same shape as a quadratic curve.
void quadToCubic(CGPoint from, CGPoint control, CGPoint to, CGPoint out[2])
{
    // Each handle lies two thirds of the way from its end to the control point: from 0 to 6 with
    // control 3, the handles are 2 and 4.
    out[0] = {from.x + 2.0 / 3 * (control.x - from.x), from.y + 2.0 / 3 * (control.y - from.y)};
    out[1] = {to.x + 2.0 / 3 * (control.x - to.x), to.y + 2.0 / 3 * (control.y - to.y)};
}

} // namespace

CGPoint CGPath::current() const
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        switch (it->kind) {
        case Kind::Move:
        case Kind::Line:
            return it->points[0];
        case Kind::Quad:
            return it->points[1];
        case Kind::Cubic:
            return it->points[2];
        case Kind::Close:
            break;
        }
    }
    return {0, 0};
}

void CGPath::moveToPoint(CGPoint p)
{
    m_elements.push_back({Kind::Move, {p}});
}

void CGPath::addLineToPoint(CGPoint p)
{
    m_elements.push_back({Kind::Line, {p}});
}

void CGPath::addQuadCurveToPoint(CGPoint control, CGPoint end)
{
    // Control points go first and the end last, the order both replays count on.
    m_elements.push_back({Kind::Quad, {control, end}});
}

void CGPath::addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint end)
{
    m_elements.push_back({Kind::Cubic, {control1, control2, end}});
}

void CGPath::addRoundedRect(const CGRect& r, CGFloat radius)
{
    // At most half the shorter side, so that opposite corners cannot overlap: a 100 by 40
    // rectangle asked for 30 gets 20.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    const CGFloat k = radius * 0.5523;  // a quarter circle's cubic handle
    const CGFloat x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveToPoint({x0 + radius, y0});
    addLineToPoint({x1 - radius, y0});
    addCurveToPoint({x1 - radius + k, y0}, {x1, y0 + radius - k}, {x1, y0 + radius});
    addLineToPoint({x1, y1 - radius});
    addCurveToPoint({x1, y1 - radius + k}, {x1 - radius + k, y1}, {x1 - radius, y1});
    addLineToPoint({x0 + radius, y1});
    addCurveToPoint({x0 + radius - k, y1}, {x0, y1 - radius + k}, {x0, y1 - radius});
    addLineToPoint({x0, y0 + radius});
    addCurveToPoint({x0, y0 + radius - k}, {x0 + radius - k, y0}, {x0 + radius, y0});
    closeSubpath();
}

void CGPath::closeSubpath()
{
    m_elements.push_back({Kind::Close, {}});
}

std::vector<std::vector<CGPoint>> CGPath::flattened() const
{
    std::vector<std::vector<CGPoint>> runs;
    CGPoint at{0, 0}, start{0, 0};
    // Opens a run at the current point when the path did not begin with a move, so a leading line
    // starts at (0, 0).
    auto run = [&]() -> std::vector<CGPoint>& {
        if (runs.empty())
            runs.push_back({at});
        return runs.back();
    };
    auto curve = [&](CGPoint c1, CGPoint c2, CGPoint end) {
        auto& points = run();
        // Starts at 1 because the run already holds the starting point; the last step has s = 1
        // and lands on the end. The current point must not change until the loop is done, as
        // cubicAt reads it each time.
        for (int i = 1; i <= kCurveSteps; ++i)
            points.push_back(cubicAt(at, c1, c2, end, double(i) / kCurveSteps));
        at = end;
    };
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            at = start = e.points[0];
            runs.push_back({at});
            break;
        case Kind::Line:
            at = e.points[0];
            run().push_back(at);
            break;
        case Kind::Quad: {
            CGPoint c[2];
            quadToCubic(at, e.points[0], e.points[1], c);
            curve(c[0], c[1], e.points[1]);
            break;
        }
        case Kind::Cubic:
            curve(e.points[0], e.points[1], e.points[2]);
            break;
        case Kind::Close:
            // Closing adds the starting point again but opens no new run: a line that follows
            // continues in the same one.
            run().push_back(start);
            at = start;
            break;
        }
    }
    return runs;
}

// Neither clears the caller's path nor paints it; both are left to the caller.
void CGPath::addTo(cairo_t* cr) const
{
    CGPoint at{0, 0}, start{0, 0};
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            at = start = e.points[0];
            break;
        case Kind::Line:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            at = e.points[0];
            break;
        case Kind::Quad: {
            CGPoint c[2];
            // cairo has no quadratic curve, and the conversion needs the starting point, which is
            // why at is tracked.
            quadToCubic(at, e.points[0], e.points[1], c);
            cairo_curve_to(cr, c[0].x, c[0].y, c[1].x, c[1].y, e.points[1].x, e.points[1].y);
            at = e.points[1];
            break;
        }
        case Kind::Cubic:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            at = e.points[2];
            break;
        case Kind::Close:
            cairo_close_path(cr);
            // cairo_close_path also puts its current point back at the start of the subpath.
            at = start;
            break;
        }
    }
}

} // namespace lumora
