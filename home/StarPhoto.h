#pragma once
#include "platform/ui/UIImage.h"

#include <memory>

namespace StarPhoto {

// The side of a star's cell in the home grid.
inline constexpr double kSide = 99;
inline constexpr int kCornerRadius = 5;

// A downloaded photo made ready for the grid: a picture more than 1.2 times taller than wide
// (or wider than tall) loses its ends to a centred square; then, unless it is exactly 99 x 99,
// it is drawn into 99 x 99 with rounded corners. Nothing for nothing.
std::shared_ptr<lumora::UIImage> squarePhoto(const std::shared_ptr<lumora::UIImage>& image);

} // namespace StarPhoto
