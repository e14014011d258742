/*
 * Encodes an image's Cairo surface in memory, as PNG through Cairo's stream writer or as JPEG
 * through libjpeg. PNG bytes arrive piecewise in appendBytes. JPEG is fed one converted row at a
 * time, and a fatal libjpeg error jumps back into jpeg(), which then returns no bytes.
 */
#include "shell/ui/ImageRepresentation.h"

#include <cairo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace ImageRepresentation {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, which jpegFail
// casts to the whole struct to reach the jump target.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

} // namespace

std::vector<uint8_t> png(const lumora::UIImage& image)
{
    std::vector<uint8_t> bytes;
    // A failure can come after some bytes were appended, so the partial output is dropped.
    if (cairo_surface_write_to_png_stream(image.surface(), appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> jpeg(const lumora::UIImage& image, double quality)
{
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!pixels || width <= 0 || height <= 0)
        return {};

    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's default error_exit ends the process, and a replacement must not return to the
    // library either, hence the jump.
    error.manager.error_exit = jpegFail;
    // Volatile because both change after setjmp and are read after a jump back; plain locals could
    // then hold indeterminate values.
    unsigned char* volatile buffer = nullptr;
    unsigned long volatile size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // Given a null buffer, libjpeg allocates one itself, which is why std::free releases it here.
    jpeg_mem_dest(&info, const_cast<unsigned char**>(&buffer), const_cast<unsigned long*>(&size));
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // The fraction is cut, then clamped: 0.755 gives 75, and 1.7 gives 170, then 100.
    jpeg_set_quality(&info, std::clamp(static_cast<int>(quality * 100), 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const auto* argb = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(info.next_scanline) * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo keeps each pixel as a native-endian word with premultiplied colour, so
            // dropping the alpha byte equals painting over black: half-transparent white,
            // 0x80808080, becomes grey 128.
            row[3 * x] = (argb[x] >> 16) & 0xFF;
            row[3 * x + 1] = (argb[x] >> 8) & 0xFF;
            row[3 * x + 2] = argb[x] & 0xFF;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress has written out the rest.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

} // namespace ImageRepresentation
