/*
 * Paints into an in-memory cairo surface through the caller's `draw` and collects the encoded PNG
 * in a string.
 */
#include "tools/standin/DrawnPng.h"

#include <cairo.h>

namespace lumora {
namespace {

// Cairo may hand over the PNG in several chunks, so each call appends to the string behind
// `closure`.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string drawnPng(int w, int h, bool alpha, const std::function<void(cairo_t*)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendPng, &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return png;
}

} // namespace lumora
