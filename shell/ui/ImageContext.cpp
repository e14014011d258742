/*
 * Runs a drawing callback on a fresh Cairo bitmap and wraps the result as an image.
 */
#include "shell/ui/ImageContext.h"

#include <cairo.h>
#include <cmath>

std::shared_ptr<lumora::UIImage> drawImageInContext(lumora::CGSize size, double scale, double imageScale,
                                                    const std::function<void(cairo_t*)>& draw)
{
    constexpr double kLargestSide = 32767; // Cairo's limit
    // Part pixels round up, so the edge is not cut off: 10.2 points at scale 2 give 21 pixels, not
    // 20.
    const double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    // Written as a negated "all hold" so that a NaN side, which fails every comparison, is refused
    // too.
    if (!(width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                          static_cast<int>(height));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before the image takes the surface.
    cairo_surface_flush(surface);
    auto image = lumora::UIImage::imageWithSurface(surface, imageScale);
    cairo_surface_destroy(surface);
    return image;
}
