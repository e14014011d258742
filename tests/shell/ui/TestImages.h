#pragma once
#include "platform/ui/UIImage.h"

#include <cairo.h>

// An image of `width` x `height` pixels at scale 1: the colour `top` over its upper
// `topHeight` rows and `bottom` below.
inline std::shared_ptr<lumora::UIImage> twoColourImage(int width, int height, uint32_t top, int topHeight,
                                                       uint32_t bottom)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * stride + x] = y < topHeight ? top : bottom;
    cairo_surface_mark_dirty(surface);
    auto image = lumora::UIImage::imageWithSurface(surface, 1);
    cairo_surface_destroy(surface);
    return image;
}

inline std::shared_ptr<lumora::UIImage> solidImage(int width, int height, uint32_t colour)
{
    return twoColourImage(width, height, colour, height, colour);
}
