#include "platform/ui/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

// One coordinate of the Bezier curve with end points 0 and 1 and control values p1, p2.
double bezier(double s, double p1, double p2)
{
    double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

} // namespace

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(const std::string& name)
{
    if (name == kCAMediaTimingFunctionEaseIn)
        return functionWithControlPoints(0.42, 0, 1, 1);
    if (name == kCAMediaTimingFunctionEaseOut)
        return functionWithControlPoints(0, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionEaseInEaseOut)
        return functionWithControlPoints(0.42, 0, 0.58, 1);
    if (name == kCAMediaTimingFunctionDefault)
        return functionWithControlPoints(0.25, 0.1, 0.25, 1);
    return functionWithControlPoints(0, 0, 1, 1);
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithControlPoints(double x1, double y1, double x2,
                                                                                       double y2)
{
    return std::make_shared<CAMediaTimingFunction>(x1, y1, x2, y2);
}

CAMediaTimingFunction::CAMediaTimingFunction(double x1, double y1, double x2, double y2)
    : m_x1(std::clamp(x1, 0.0, 1.0)), m_y1(y1), m_x2(std::clamp(x2, 0.0, 1.0)), m_y2(y2)
{
}

double CAMediaTimingFunction::evaluate(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    // x(s) rises monotonically for control x values in 0..1, so bisection finds s with x(s) = t.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bezier(s, m_x1, m_x2) < t)
            lo = s;
        else
            hi = s;
    }
    return bezier(s, m_y1, m_y2);
}

} // namespace lumora
