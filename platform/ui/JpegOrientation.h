#pragma once
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace lumora {

// The orientation a camera records in a JPEG's EXIF block: 1 is upright, 2 to 8 the mirrorings
// and quarter turns that bring the stored pixels upright. 1 when the bytes hold none, or a broken one.
int jpegOrientation(const std::vector<uint8_t>& jpeg);

// The surface turned upright for the orientation; the given surface is used up. Orientations
// outside 2 to 8 give it back unchanged.
cairo_surface_t* orientedUpright(cairo_surface_t* surface, int orientation);

} // namespace lumora
