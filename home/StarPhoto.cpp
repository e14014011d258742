/*
 * Prepares a downloaded photo for the grid: a cut for elongated pictures, then a rounded redraw
 * where the size calls for it.
 */
#include "home/StarPhoto.h"

#include "shell/ui/CroppedPhoto.h"
#include "shell/ui/RoundRectImage.h"

using namespace lumora;

namespace StarPhoto {
namespace {

constexpr double kMostStretch = 1.2;

} // namespace

std::shared_ptr<UIImage> squarePhoto(const std::shared_ptr<UIImage>& image)
{
    if (!image)
        return nullptr;
    const CGSize size = image->size();
    // Keeps a zero side out of the divisions below.
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    std::shared_ptr<UIImage> cut = image;
    // The limit itself passes: 120 x 100 stays whole, 130 x 100 is cut.
    if (size.height / size.width > kMostStretch || size.width / size.height > kMostStretch)
        cut = CroppedPhoto::centredCut(image, CGSizeMake(kSide, kSide));
    if (!cut)
        return nullptr;
    if (cut->size().width == kSide && cut->size().height == kSide)
        return cut;
    return RoundRectImage::createRoundedRectImage(cut, CGSizeMake(kSide, kSide), kCornerRadius);
}

} // namespace StarPhoto
