#pragma once
// Pictures made in memory for the upload and sharing tests.
#include "platform/ui/UIImage.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

// `width` x `height` pixels at scale 1; `noisy` fills them with deterministic noise (which a PNG
// cannot shrink), otherwise a smooth gradient (which it shrinks well).
inline std::shared_ptr<lumora::UIImage> testPicture(int width, int height, bool noisy = false)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if (noisy) {
                state = state * 1664525u + 1013904223u;
                row[x] = 0xff000000u | (state >> 8);
            } else {
                row[x] = 0xff000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x60;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    auto image = lumora::UIImage::imageWithSurface(surface, 1);
    cairo_surface_destroy(surface);
    return image;
}
