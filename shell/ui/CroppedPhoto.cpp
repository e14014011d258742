#include "shell/ui/CroppedPhoto.h"

#include "shell/ui/ImageContext.h"

#include <algorithm>

using namespace lumora;

namespace CroppedPhoto {

void fillAndCrop(UIImageView& view)
{
    view.setContentMode(UIViewContentModeScaleAspectFill);
    view.setClipsToBounds(true);
}

std::shared_ptr<UIImage> centredSquare(const std::shared_ptr<UIImage>& image)
{
    const CGSize size = image->size();
    if (size.width == size.height)
        return image;
    const CGFloat side = std::min(size.width, size.height);
    const CGRect square = CGRectMake(0, 0, side, side);
    return drawImageInContext(square.size, image->scale(), image->scale(), [&](cairo_t* cr) {
        image->draw(cr, UIImageView::imageRect(size, square, UIViewContentModeScaleAspectFill));
    });
}

} // namespace CroppedPhoto
