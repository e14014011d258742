#include "shell/ui/RoundRectImage.h"

#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIScreen.h"

#include <cairo.h>
#include <cmath>

namespace RoundRectImage {

std::shared_ptr<lumora::UIImage> createRoundedRectImage(const std::shared_ptr<lumora::UIImage>& image,
                                                        lumora::CGSize size, int radius)
{
    const double width = std::trunc(size.width), height = std::trunc(size.height);
    const double scale = lumora::UIScreen::mainScreen().scale();
    constexpr double kLargestBitmapSide = 32767; // Cairo's limit
    if (!(width > 0) || !(height > 0) || scale * width > kLargestBitmapSide || scale * height > kLargestBitmapSide)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(scale * width),
                                                          static_cast<int>(scale * height));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const lumora::CGRect whole = lumora::CGRectMake(0, 0, width, height);
    if (radius > 0)
        lumora::addRoundedRect(cr, whole, radius);
    else
        cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (image)
        image->draw(cr, whole);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto rounded = lumora::UIImage::imageWithSurface(surface, 1);
    cairo_surface_destroy(surface);
    return rounded;
}

} // namespace RoundRectImage
