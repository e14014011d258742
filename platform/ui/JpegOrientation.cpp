/*
 * Walks the JPEG's markers to its EXIF block, reads the orientation from the TIFF structure
 * inside, and rearranges a surface's pixels to match. Data that is cut short or malformed gives 1,
 * which orientedUpright takes as nothing to do, so the result of the first can be passed to the
 * second without a check between them.
 */
#include "platform/ui/JpegOrientation.h"

#include <cairo.h>

#include <cstring>
#include <optional>

namespace lumora {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;

// Reads of the EXIF block's TIFF structure, in its byte order; nothing past its end.
class TiffReader {
public:
    TiffReader(const uint8_t* data, size_t size, bool bigEndian)
        : m_data(data), m_size(size), m_bigEndian(bigEndian) {}

    std::optional<uint16_t> u16(size_t at) const
    {
        // Offsets come from the file itself; testing `at` first keeps the subtraction from
        // wrapping when one lies past the end.
        if (at > m_size || m_size - at < 2)
            return std::nullopt;
        return m_bigEndian ? uint16_t(m_data[at] << 8 | m_data[at + 1]) : uint16_t(m_data[at + 1] << 8 | m_data[at]);
    }
    std::optional<uint32_t> u32(size_t at) const
    {
        // For the little-endian bytes 08 00 00 00 the high half, at 2, is 0 and the low half, at
        // 0, is 8, which gives 8.
        auto high = u16(m_bigEndian ? at : at + 2);
        auto low = u16(m_bigEndian ? at + 2 : at);
        if (!high || !low)
            return std::nullopt;
        return uint32_t(*high) << 16 | *low;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_bigEndian;
};

// The orientation entry of IFD0 of an EXIF block ("Exif\0\0" then the TIFF header).
int orientationOfExif(const uint8_t* exif, size_t size)
{
    if (size < 14 || std::memcmp(exif, "Exif\0\0", 6) != 0)
        return 1;
    const uint8_t* tiff = exif + 6;
    const size_t tiffSize = size - 6;
    bool bigEndian;
    if (std::memcmp(tiff, "MM", 2) == 0)
        bigEndian = true;
    else if (std::memcmp(tiff, "II", 2) == 0)
        bigEndian = false;
    else
        return 1;
    TiffReader reader(tiff, tiffSize, bigEndian);
    auto ifd = reader.u32(4);
    auto count = ifd ? reader.u16(*ifd) : std::nullopt;
    // 42 is TIFF's fixed check number. An empty optional also differs from it, so a failed read is
    // refused here too.
    if (reader.u16(2) != 42 || !count)
        return 1;
    for (size_t i = 0; i < *count; ++i) {
        // A two-byte count comes before the 12-byte entries: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const size_t entry = *ifd + 2 + i * 12;
        auto tag = reader.u16(entry);
        if (!tag)
            return 1;
        if (*tag == kOrientationTag) {
            // Tag, type and count fill the entry's first 8 bytes; a 16-bit value sits in the first
            // two bytes of the field after them.
            auto value = reader.u16(entry + 8);
            return value && *value >= 1 && *value <= 8 ? *value : 1;
        }
    }
    return 1;
}

} // namespace

int jpegOrientation(const std::vector<uint8_t>& jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return 1;
    size_t at = 2;
    // The markers before the image data, each with its length; the EXIF block is an APP1 one.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // The length counts its own two bytes but not the marker's: a block at 2 with length 16
        // ends at 20, where the next marker starts.
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        if (marker == 0xE1) {
            const int orientation = orientationOfExif(jpeg.data() + at + 4, length - 2);
            // A JPEG can carry several APP1 blocks, XMP among them, so a result of 1 lets the
            // search go on.
            if (orientation != 1)
                return orientation;
        }
        at += 2 + length;
    }
    return 1;
}

cairo_surface_t* orientedUpright(cairo_surface_t* surface, int orientation)
{
    if (orientation < 2 || orientation > 8 || cairo_image_surface_get_format(surface) == CAIRO_FORMAT_INVALID)
        return surface;
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const bool turned = orientation >= 5;
    const int outW = turned ? h : w;
    const int outH = turned ? w : h;
    cairo_surface_t* out = cairo_image_surface_create(cairo_image_surface_get_format(surface), outW, outH);
    cairo_surface_flush(surface);
    const uint8_t* src = cairo_image_surface_get_data(surface);
    uint8_t* dst = cairo_image_surface_get_data(out);
    const int srcStride = cairo_image_surface_get_stride(surface);
    const int dstStride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < outH; ++y) {
        // Pixels are copied as 32-bit units, so the surface must have a four-byte format such as
        // RGB24.
        auto* row = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < outW; ++x) {
            // Each output pixel looks up its source. With a stored 4 by 3 picture and orientation
            // 6, the output is 3 by 4 and its top right pixel (2, 0) takes sx = 0, sy = 3 - 1 - 2
            // = 0, the stored top left: a clockwise quarter turn.
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            row[x] = reinterpret_cast<const uint32_t*>(src + sy * srcStride)[sx];
        }
    }
    cairo_surface_mark_dirty(out);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace lumora
