#pragma once
#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace lumora {

// Turns PNG or JPEG bytes into a Cairo image surface (null when they are neither, or broken).
class ImageDecoder {
public:
    static cairo_surface_t* decode(const std::vector<uint8_t>& data);

    struct PixelSize {
        uint32_t width = 0;
        uint32_t height = 0;
    };
    // What the header of PNG or JPEG bytes says the picture measures, read without decoding it,
    // so that a caller can refuse a picture too large to hold before paying for it.
    static std::optional<PixelSize> pixelSize(const std::vector<uint8_t>& data);

private:
    static cairo_surface_t* decodePNG(const std::vector<uint8_t>& data);
    static cairo_surface_t* decodeJPEG(const std::vector<uint8_t>& data);
};

} // namespace lumora
