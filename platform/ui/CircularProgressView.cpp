/*
 * Paints progress as a ring segment: the setters store clamped values and ask for a redraw, and
 * drawRect fills the band between two arcs.
 */
#include "platform/ui/CircularProgressView.h"

#include "platform/ui/UIGraphics.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

namespace lumora {

void CircularProgressView::setProgress(double progress)
{
    // NaN compares false both ways and would slip through a clamp.
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void CircularProgressView::setThicknessRatio(double ratio)
{
    // A NaN becomes 0, for which drawRect paints nothing.
    m_thicknessRatio = std::isnan(ratio) ? 0 : std::clamp(ratio, 0.0, 1.0);
    setNeedsDisplay();
}

void CircularProgressView::setGradientColors(UIColor top, UIColor bottom)
{
    m_topColor = top;
    m_bottomColor = bottom;
    setNeedsDisplay();
}

void CircularProgressView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const CGSize size = bounds().size;
    const double radius = std::min(size.width, size.height) / 2;
    const double thickness = radius * m_thicknessRatio;
    if (!cr || m_progress <= 0 || radius <= 0 || thickness <= 0)
        return;

    const double cx = size.width / 2, cy = size.height / 2;
    // Angle 0 points right and grows clockwise with y downwards, so this is the top; a progress of
    // 0.25 ends at 0, the rightmost point.
    const double start = -std::numbers::pi / 2;
    const double end = start + 2 * std::numbers::pi * m_progress;
    cairo_save(cr);
    // The band between the outer edge and the inner one, over the swept angle.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, start, end);
    // Runs back from end to start so that the two arcs form one closed outline.
    cairo_arc_negative(cr, cx, cy, radius - thickness, end, start);
    cairo_close_path(cr);

    // Spans the whole ring, not the swept part, so colours stay in place as progress grows.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, cy - radius, 0, cy + radius);
    cairo_pattern_add_color_stop_rgba(gradient, 0, m_topColor.red(), m_topColor.green(), m_topColor.blue(),
                                      m_topColor.alpha());
    cairo_pattern_add_color_stop_rgba(gradient, 1, m_bottomColor.red(), m_bottomColor.green(), m_bottomColor.blue(),
                                      m_bottomColor.alpha());
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // The context took its own reference when the source was set.
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

} // namespace lumora
