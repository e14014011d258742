/*
 * Fits photos into a given shape without distorting them. fillAndCrop leaves this to the image
 * view at display time, while roundedThumbnail makes a new picture by cutting the middle out and
 * then rounding its corners.
 */
#include "shell/ui/CroppedPhoto.h"

#include "shell/ui/ImageContext.h"
#include "shell/ui/RoundRectImage.h"

#include <algorithm>

using namespace lumora;

namespace CroppedPhoto {

void fillAndCrop(UIImageView& view)
{
    view.setContentMode(UIViewContentModeScaleAspectFill);
    view.setClipsToBounds(true);
}

std::shared_ptr<UIImage> centredCut(const std::shared_ptr<UIImage>& image, CGSize shape)
{
    const CGSize size = image->size();
    // Proportions are compared by cross-multiplying, which avoids a division. A picture already in
    // shape, or a shape without area, returns the same image rather than a copy.
    if (shape.width <= 0 || shape.height <= 0 || size.width * shape.height == size.height * shape.width)
        return image;
    // The smaller ratio gives the largest cut that fits inside: for 200 x 100 and a square of 50
    // it is min(4, 2) = 2, so the cut is 100 x 100 and loses 50 points on each side.
    const CGFloat factor = std::min(size.width / shape.width, size.height / shape.height);
    const CGRect cut = CGRectMake(0, 0, shape.width * factor, shape.height * factor);
    return drawImageInContext(cut.size, image->scale(), image->scale(), [&](cairo_t* cr) {
        image->draw(cr, UIImageView::imageRect(size, cut, UIViewContentModeScaleAspectFill));
    });
}

std::shared_ptr<UIImage> roundedThumbnail(const std::shared_ptr<UIImage>& image, CGSize size, int radius)
{
    if (!image)
        return nullptr;
    // Cut first, so that the rounding step receives a picture that already has the proportions of
    // the wanted size.
    auto cut = centredCut(image, size);
    return cut ? RoundRectImage::createRoundedRectImage(cut, size, radius) : nullptr;
}

} // namespace CroppedPhoto
