#pragma once
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace lumora {

// Turns PNG or JPEG bytes into a Cairo image surface (null when they are neither, or broken).
class ImageDecoder {
public:
    static cairo_surface_t* decode(const std::vector<uint8_t>& data);

private:
    static cairo_surface_t* decodePNG(const std::vector<uint8_t>& data);
    static cairo_surface_t* decodeJPEG(const std::vector<uint8_t>& data);
};

} // namespace lumora
