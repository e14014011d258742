#pragma once
#include "platform/ui/UIImage.h"

#include <cairo.h>

// How many dark pixels (text, say) a rectangle of an image holds, in pixels.
inline int darkPixels(lumora::UIImage& image, int x0, int y0, int x1, int y1)
{
    cairo_surface_t* s = image.surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* px = data + y * stride + x * 4;
            dark += px[0] < 128 && px[1] < 128 && px[2] < 128;
        }
    return dark;
}
