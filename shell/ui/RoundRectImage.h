#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"

#include <memory>

namespace RoundRectImage {

// The image drawn over the whole size (cut to whole points) and clipped to corners of the
// radius (none for 0), at the screen's scale in a bitmap of scale 1. Nothing for an empty size.
std::shared_ptr<lumora::UIImage> createRoundedRectImage(const std::shared_ptr<lumora::UIImage>& image,
                                                        lumora::CGSize size, int radius);

} // namespace RoundRectImage
