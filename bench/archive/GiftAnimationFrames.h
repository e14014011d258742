#pragma once
// The frames of a gift animation as the service publishes them: 60 frames of 240x240 PNG, a
// shaded disc that grows and turns over a gradient. Drawn by the benchmarks at start.
#include <cairo.h>

#include <cmath>
#include <string>

namespace lumora::bench {

inline constexpr int kFrames = 60;
inline constexpr int kSide = 240;

inline cairo_status_t appendBytes(void* out, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One frame: a shaded disc that grows and turns, over a gradient, as gift animations look.
inline std::string drawFrame(int n)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    const double t = double(n) / kFrames;
    cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, kSide, kSide);
    cairo_pattern_add_color_stop_rgba(background, 0, 1, 0.8 * t, 0.2, 0.3);
    cairo_pattern_add_color_stop_rgba(background, 1, 0.2, 0.4, 1 - t, 0.9);
    cairo_set_source(cr, background);
    cairo_paint(cr);
    cairo_pattern_t* disc = cairo_pattern_create_radial(100, 100, 5, 120, 120, 40 + 70 * t);
    cairo_pattern_add_color_stop_rgba(disc, 0, 1, 1, 0.6, 1);
    cairo_pattern_add_color_stop_rgba(disc, 1, 0.9, 0.2, 0.4 + 0.5 * t, 0.8);
    cairo_set_source(cr, disc);
    cairo_arc(cr, 120, 120, 40 + 70 * t, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 120, 120);
    cairo_line_to(cr, 120 + 100 * std::cos(2 * M_PI * t), 120 + 100 * std::sin(2 * M_PI * t));
    cairo_stroke(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_pattern_destroy(disc);
    cairo_pattern_destroy(background);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return png;
}

} // namespace lumora::bench
