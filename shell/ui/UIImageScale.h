#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"

#include <memory>

// Scaled copies of images, at scale 1. Nothing (and a console line) when no image results.
namespace UIImageScale {

// The source scaled to cover the target and centred across; it is drawn from the top, so a
// picture taller than the target loses its lower part.
std::shared_ptr<lumora::UIImage> imageByScalingAndCroppingForSize(lumora::CGSize target,
                                                                  const std::shared_ptr<lumora::UIImage>& source);
// The image stretched to the size.
std::shared_ptr<lumora::UIImage> scaleToSize1(const lumora::UIImage& image, lumora::CGSize size);

} // namespace UIImageScale
