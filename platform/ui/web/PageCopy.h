#pragma once
#include <cairo.h>

namespace lumora {

// Our copy of what the engine shows of a page, kept at the scale the view is drawn at and opaque
// (the page on white). Only the parts the engine reports changed are copied again, so that a
// page that changed by a line, or not at all, is drawn as a plain copy of pixels rather than a
// scaled, blended copy of the whole page.
class PageCopy {
public:
    PageCopy();
    ~PageCopy();
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // A part of the page changed, in the page's pixels; what lies outside the page is ignored.
    void damage(const cairo_rectangle_int_t& area);
    // The copy of `page`, `width` x `height` pixels, at `scale` copy pixels to a page pixel,
    // brought up to date. A page of another surface or size, or another scale, is copied whole.
    cairo_surface_t* update(cairo_surface_t* page, int width, int height, double scale);

private:
    cairo_surface_t* m_copy = nullptr;
    cairo_region_t* m_damaged;
    const cairo_surface_t* m_page = nullptr;
    int m_width = 0;
    int m_height = 0;
    double m_scale = 0;
};

} // namespace lumora
