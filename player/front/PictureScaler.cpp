/*
 * Draws the visible part of a decoded picture into a caller's pixel buffer with libswscale. The
 * fit supplies both the source crop and the target rectangle, and the context built for their
 * sizes is kept for the next picture.
 */
#include "player/front/PictureScaler.h"

#include "player/engine/DecodedFrame.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstddef>

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_context);
}

bool PictureScaler::draw(const DecodedFrame& picture, const PictureFit& fit, uint8_t* pixels, int stride)
{
    const int sizes[4] = {fit.sourceWidth, fit.sourceHeight, fit.targetWidth, fit.targetHeight};
    // m_sizes is written only after a successful set-up; a failed one leaves the context null, so
    // the next call tries again.
    if (!m_context || !std::equal(sizes, sizes + 4, m_sizes)) {
        sws_freeContext(m_context);
        m_context = sws_getContext(sizes[0], sizes[1], AV_PIX_FMT_YUV420P, sizes[2], sizes[3], AV_PIX_FMT_RGB32,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_context)
            return false;
        const int* table = sws_getCoefficients(SWS_CS_ITU601);
        // Full range on both sides; brightness 0, contrast and saturation 1.0 in 16.16 fixed
        // point.
        sws_setColorspaceDetails(m_context, table, 1, table, 1, 0, 1 << 16, 1 << 16);
        std::copy(sizes, sizes + 4, m_sizes);
    }
    // The decoder's planes are packed: Y at the picture's width, U and V at its integer half.
    const int width = picture.size, chromaWidth = width / 2;
    // With width 640 and a crop at (10, 6), Y starts at 3850 and U and V at 965.
    const uint8_t* const planes[3] = {
        picture.y + size_t(fit.sourceY) * width + fit.sourceX,
        picture.u + size_t(fit.sourceY / 2) * chromaWidth + fit.sourceX / 2,
        picture.v + size_t(fit.sourceY / 2) * chromaWidth + fit.sourceX / 2};
    const int strides[3] = {width, chromaWidth, chromaWidth};
    uint8_t* const target[1] = {pixels + size_t(fit.targetY) * stride + size_t(fit.targetX) * 4};
    const int targetStrides[1] = {stride};
    return sws_scale(m_context, planes, strides, 0, fit.sourceHeight, target, targetStrides) > 0;
}
