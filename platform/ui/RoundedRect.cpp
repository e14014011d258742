/*
 * Appends a closed rectangle outline to a cairo path, with quarter-circle arcs at the corners when
 * the radius is positive, and leaves filling or stroking to the caller.
 */
#include "platform/ui/RoundedRect.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace lumora {

void addRoundedRect(cairo_t* cr, const CGRect& r, double radius)
{
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Keeps cairo_arc from drawing a line to the first corner from a point left by earlier path
    // calls.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace lumora
