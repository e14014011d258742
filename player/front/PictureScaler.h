#pragma once
#include "player/front/PictureFit.h"

#include <cstdint>

struct DecodedFrame;
struct SwsContext;

// Converts a decoded 4:2:0 picture to RGB at the size it is drawn, in one pass (libswscale's
// SIMD scaler): full-range BT.601, written as 32-bit native-endian xRGB rows, the layout of a
// Cairo RGB24 surface, into the fit's target rectangle.
class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // False when the converter cannot be set up for these sizes.
    bool draw(const DecodedFrame& picture, const PictureFit& fit, uint8_t* pixels, int stride);

private:
    SwsContext* m_context = nullptr;
    int m_sizes[4] = {}; // the context's source and target sizes
};
