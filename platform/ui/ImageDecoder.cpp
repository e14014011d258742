/*
 * Picks a decoder by the first bytes of the data and hands back a Cairo surface that the caller
 * owns, or null. PNG goes through Cairo's own reader, fed from memory; JPEG goes through libjpeg
 * straight into the surface's pixels and is then turned upright by its EXIF orientation. libjpeg
 * reports a fatal error through a callback, so both JPEG paths set a jump point before they start
 * and clean up there.
 */
#include "platform/ui/ImageDecoder.h"

#include "platform/ui/JpegOrientation.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace lumora {

namespace {

struct ByteReader {
    const std::vector<uint8_t>& data;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<ByteReader*>(closure);
    // The offset never passes the size, so the subtraction cannot wrap; a read longer than what is
    // left fails whole instead of giving part of the bytes.
    if (reader->data.size() - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    // libjpeg requires that error_exit does not return. The cast holds because info->err points at
    // `manager`, which must stay the first member of JpegError.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

} // namespace

cairo_surface_t* ImageDecoder::decode(const std::vector<uint8_t>& data)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (data.size() > 8 && std::memcmp(data.data(), png, 4) == 0)
        return decodePNG(data);
    if (data.size() > 3 && data[0] == 0xFF && data[1] == 0xD8)
        return decodeJPEG(data);
    return nullptr;
}

std::optional<ImageDecoder::PixelSize> ImageDecoder::pixelSize(const std::vector<uint8_t>& data)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    // After the 8-byte signature come the chunk's length and, at 12, its name, so the width starts
    // at 16 and the height at 20; 24 bytes are just enough for both.
    if (data.size() >= 24 && std::memcmp(data.data(), png, 4) == 0 && std::memcmp(data.data() + 12, "IHDR", 4) == 0) {
        auto bigEndian = [&](size_t at) {
            return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        };
        return PixelSize{bigEndian(16), bigEndian(20)};
    }
    if (data.size() <= 3 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // This is the size as stored: for orientations 5 to 8 the surface from decode has width and
    // height exchanged.
    PixelSize size{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    return size;
}

cairo_surface_t* ImageDecoder::decodePNG(const std::vector<uint8_t>& data)
{
    ByteReader reader{data};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    // Cairo reports failure through the surface's status, not through a null pointer.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

cairo_surface_t* ImageDecoder::decodeJPEG(const std::vector<uint8_t>& data)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Volatile because it changes between setjmp and a possible longjmp; without that its value in
    // the failure branch would be indeterminate.
    cairo_surface_t* volatile surface = nullptr;
    // Everything that must survive a failure jump lives outside the setjmp scope.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;  // the byte order of Cairo's RGB24 on little-endian machines
    jpeg_start_decompress(&info);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, info.output_width, info.output_height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        // Rows lie a stride apart, which may be more than the width needs. jpeg_read_scanlines
        // moves output_scanline on, and that ends the loop.
        JSAMPROW row = pixels + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    // Cameras store pixels as the sensor saw them and say in EXIF how to turn them upright.
    return orientedUpright(surface, jpegOrientation(data));
}

} // namespace lumora
