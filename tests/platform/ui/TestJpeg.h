#pragma once
// JPEG files made for tests, as a camera writes them: the pixels as the sensor saw them and,
// when asked, an EXIF block that says how to turn them upright.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

// A JPEG whose every row is `row` (RGB bytes, `width` pixels), with the EXIF orientation given
// (0: no EXIF block at all).
inline std::vector<uint8_t> encodeTestJpeg(int width, int height, const std::vector<uint8_t>& row, int quality,
                                           int orientation = 0)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (orientation) {
        // "Exif\0\0", a big-endian TIFF header, IFD0 with the one orientation entry (SHORT).
        const uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                0, 0, 0, 1, 0, static_cast<uint8_t>(orientation), 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<uint8_t> line(row);
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = line.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

// Left half red, right half blue.
inline std::vector<uint8_t> redLeftBlueRightJpeg(int width, int height, int orientation)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), {uint8_t(x < width / 2 ? 255 : 0), 0, uint8_t(x < width / 2 ? 0 : 255)});
    return encodeTestJpeg(width, height, row, 100, orientation);
}
