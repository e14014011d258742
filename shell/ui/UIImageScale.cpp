/*
 * Redraws images at a new size in a bitmap of scale 1, either filling the target and cropping the
 * excess or stretching to fit it exactly.
 */
#include "shell/ui/UIImageScale.h"

#include "platform/foundation/Log.h"
#include "shell/ui/ImageContext.h"

#include <algorithm>

namespace UIImageScale {

namespace {

std::shared_ptr<lumora::UIImage> drawn(const lumora::UIImage& image, lumora::CGSize size, const lumora::CGRect& where)
{
    return drawImageInContext(size, 1, 1, [&](cairo_t* cr) { image.draw(cr, where); });
}

} // namespace

std::shared_ptr<lumora::UIImage> imageByScalingAndCroppingForSize(lumora::CGSize target,
                                                                  const std::shared_ptr<lumora::UIImage>& source)
{
    std::shared_ptr<lumora::UIImage> result;
    // A null source counts as zero size, so it fails both tests below and ends in the log line and
    // a null result.
    const lumora::CGSize size = source ? source->size() : lumora::CGSize{};
    if (source && size == target) {
        result = drawn(*source, target, lumora::CGRectMake(0, 0, target.width, target.height));
    } else if (size.width > 0 && size.height > 0) {
        const double widthFactor = target.width / size.width, heightFactor = target.height / size.height;
        // The larger factor fills the target on both axes: 200 by 100 into 100 by 100 gives
        // factors 0.5 and 1, so it is drawn 200 wide at x = -50, losing 50 on each side.
        const double factor = std::max(widthFactor, heightFactor);
        const double width = size.width * factor, height = size.height * factor;
        const double x = widthFactor < heightFactor ? (target.width - width) * 0.5 : 0;
        // Excess height is not centred: y stays 0, so the top is kept and the bottom is cut.
        result = drawn(*source, target, lumora::CGRectMake(x, 0, width, height));
    }
    if (!result)
        lumora::Log::write("could not scale image");
    return result;
}

// Each axis is scaled on its own, so the proportions change if the size has another ratio.
std::shared_ptr<lumora::UIImage> scaleToSize1(const lumora::UIImage& image, lumora::CGSize size)
{
    return drawn(image, size, lumora::CGRectMake(0, 0, size.width, size.height));
}

} // namespace UIImageScale
