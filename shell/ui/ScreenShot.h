#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

#include <memory>

// Pictures of a view: its frame's size at the screen's scale, not opaque.
namespace ScreenShot {

std::shared_ptr<lumora::UIImage> screenshot(lumora::UIView& view);
// Drawn `dy` points lower: -contentOffset.y gives the visible part of a scrolled view.
std::shared_ptr<lumora::UIImage> screenshotWithOffset(lumora::UIView& view, double dy);

} // namespace ScreenShot
