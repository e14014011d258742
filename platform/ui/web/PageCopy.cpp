/*
 * Keeps a scaled, opaque copy of a page surface and redraws only its damaged parts. Damage gathers
 * in a region, in page pixels, until update paints those parts and empties it. The returned
 * surface stays owned by this object, and a later update with another page, size or scale destroys
 * it.
 */
#include "platform/ui/web/PageCopy.h"

#include <cmath>

namespace lumora {

PageCopy::PageCopy() : m_damaged(cairo_region_create()) {}

PageCopy::~PageCopy()
{
    if (m_copy)
        cairo_surface_destroy(m_copy);
    cairo_region_destroy(m_damaged);
}

void PageCopy::damage(const cairo_rectangle_int_t& area)
{
    cairo_region_union_rectangle(m_damaged, &area);
}

cairo_surface_t* PageCopy::update(cairo_surface_t* page, int width, int height, double scale)
{
    // Returning here leaves the gathered damage in place for the next update that has a page.
    if (!page || width <= 0 || height <= 0 || scale <= 0)
        return nullptr;
    const cairo_rectangle_int_t whole{0, 0, width, height};
    if (!m_copy || page != m_page || width != m_width || height != m_height || scale != m_scale) {
        if (m_copy)
            cairo_surface_destroy(m_copy);
        m_copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(std::ceil(width * scale)),
                                            int(std::ceil(height * scale)));
        m_page = page;
        m_width = width;
        m_height = height;
        m_scale = scale;
        // A fresh surface holds nothing of the page yet, so all of it counts as damaged.
        cairo_region_union_rectangle(m_damaged, &whole);
    }
    cairo_region_intersect_rectangle(m_damaged, &whole);
    const int parts = cairo_region_num_rectangles(m_damaged);
    if (parts == 0)
        return m_copy;
    cairo_t* cr = cairo_create(m_copy);
    // A scaled pixel of the copy takes in every page pixel it covers and, through the filter,
    // the ones beside them: a part is copied with a pixel to spare where the scale is not one.
    const int spare = scale == 1 ? 0 : 1;
    for (int i = 0; i < parts; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(m_damaged, i, &r);
        // Rounding outwards keeps the clip on whole copy pixels. At scale 1.5, damage from x 3 to
        // 5 scales to 4.5 and 7.5, rounds to 4 and 8, and with the spare pixel covers 3 to 9.
        const double x0 = std::floor(r.x * scale) - spare, y0 = std::floor(r.y * scale) - spare;
        const double x1 = std::ceil((r.x + r.width) * scale) + spare, y1 = std::ceil((r.y + r.height) * scale) + spare;
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    }
    cairo_clip(cr);
    // Scaling starts only after the clip, whose rectangles are already in copy pixels.
    cairo_scale(cr, scale, scale);
    // White goes down first, or see-through parts of the page would blend with the old drawing.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_region_subtract(m_damaged, m_damaged);
    return m_copy;
}

} // namespace lumora

