#include "home/StarPhoto.h"

#include "shell/ui/ImageContext.h"
#include "shell/ui/RoundRectImage.h"

#include <cairo.h>

#include <algorithm>

using namespace lumora;

namespace StarPhoto {
namespace {

constexpr double kMostStretch = 1.2;

} // namespace

std::shared_ptr<UIImage> centredSquare(const std::shared_ptr<UIImage>& image)
{
    const CGSize size = image->size();
    if (size.width == size.height)
        return image;
    const CGFloat side = std::min(size.width, size.height);
    const CGFloat x = (size.width - side) / 2, y = (size.height - side) / 2;
    return drawImageInContext(CGSizeMake(side, side), image->scale(), image->scale(), [&](cairo_t* cr) {
        image->draw(cr, CGRectMake(-x, -y, size.width, size.height));
    });
}

std::shared_ptr<UIImage> squarePhoto(const std::shared_ptr<UIImage>& image)
{
    if (!image)
        return nullptr;
    const CGSize size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    std::shared_ptr<UIImage> cut = image;
    if (size.height / size.width > kMostStretch || size.width / size.height > kMostStretch)
        cut = centredSquare(image);
    if (!cut)
        return nullptr;
    if (cut->size().width == kSide && cut->size().height == kSide)
        return cut;
    return RoundRectImage::createRoundedRectImage(cut, CGSizeMake(kSide, kSide), kCornerRadius);
}

} // namespace StarPhoto
