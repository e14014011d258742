#include "player/front/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The visible share of one dimension: the picture's `length` drawn at `drawn` pixels in a view
// of `view` pixels gives the source span and the target span, both centred.
void fitSpan(int length, double drawn, int view, int& source, int& sourceSize, int& target, int& targetSize)
{
    const int even = std::max(length & ~1, 2);
    if (drawn <= view) {
        source = 0;
        sourceSize = even;
        targetSize = std::clamp(int(std::lround(drawn)), 1, view);
        target = (view - targetSize) / 2;
        return;
    }
    sourceSize = std::clamp(int(std::lround(even * view / drawn)) & ~1, 2, even);
    source = ((even - sourceSize) / 2) & ~1;
    target = 0;
    targetSize = view;
}

} // namespace

PictureFit PictureFit::of(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight, bool covers)
{
    const double heightScale = double(viewHeight) / pictureHeight, widthScale = double(viewWidth) / pictureWidth;
    const double scale = covers ? std::max(heightScale, widthScale) : std::min(heightScale, widthScale);
    PictureFit fit;
    fitSpan(pictureWidth, pictureWidth * scale, viewWidth, fit.sourceX, fit.sourceWidth, fit.targetX, fit.targetWidth);
    fitSpan(pictureHeight, pictureHeight * scale, viewHeight, fit.sourceY, fit.sourceHeight, fit.targetY,
            fit.targetHeight);
    fit.clipX = float(pictureWidth * scale / viewWidth);
    fit.clipY = float(pictureHeight * scale / viewHeight);
    return fit;
}
