#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <memory>

// Photos come in every shape while their thumbnails have a fixed one: a photo is scaled to fill
// its box at its own proportions, centred, and what overflows the box is cut off.
namespace CroppedPhoto {

// The image view shows every picture it is given that way.
void fillAndCrop(lumora::UIImageView& view);

// The largest centred part of a picture that has the proportions of `shape`, at the picture's
// scale (the picture itself when it has them already).
std::shared_ptr<lumora::UIImage> centredCut(const std::shared_ptr<lumora::UIImage>& image, lumora::CGSize shape);

// A photo made ready for a thumbnail of `size` with rounded corners of `radius`: cut to the
// thumbnail's proportions, then drawn into it. Nothing for nothing.
std::shared_ptr<lumora::UIImage> roundedThumbnail(const std::shared_ptr<lumora::UIImage>& image, lumora::CGSize size,
                                                  int radius);

} // namespace CroppedPhoto
