#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"

#include <memory>

// Photos come in every shape while their thumbnails have a fixed one: a photo is scaled to fill
// its box at its own proportions, centred, and what overflows the box is cut off.
namespace CroppedPhoto {

// The image view shows every picture it is given that way.
void fillAndCrop(lumora::UIImageView& view);

// The centred square of a picture, at the picture's scale (the picture itself when it is square).
std::shared_ptr<lumora::UIImage> centredSquare(const std::shared_ptr<lumora::UIImage>& image);

} // namespace CroppedPhoto
