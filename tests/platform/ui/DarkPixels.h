#pragma once
#include "platform/ui/UIImage.h"

#include <cairo.h>

// How many pixels of a rectangle of an image pass `test`, given the pixel's blue, green and red.
template <class Test>
int countPixels(lumora::UIImage& image, int x0, int y0, int x1, int y1, Test test)
{
    cairo_surface_t* s = image.surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* px = data + y * stride + x * 4;
            count += test(px[0], px[1], px[2]);
        }
    return count;
}

// How many dark pixels (text, say) a rectangle of an image holds, in pixels.
inline int darkPixels(lumora::UIImage& image, int x0, int y0, int x1, int y1)
{
    return countPixels(image, x0, y0, x1, y1, [](int b, int g, int r) { return b < 128 && g < 128 && r < 128; });
}

// How many pixels of a rectangle of an image are not white: anything drawn on a white page.
inline int inkedPixels(lumora::UIImage& image, int x0, int y0, int x1, int y1)
{
    return countPixels(image, x0, y0, x1, y1, [](int b, int g, int r) { return b < 255 || g < 255 || r < 255; });
}
