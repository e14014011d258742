#pragma once
#include "platform/ui/UIColor.h"
#include "platform/ui/UIScreen.h"

// What the gallery's views and its toolbar's actions share of their look.
namespace PhotoGalleryLook {

inline constexpr lumora::UIColor kGalleryCountColour = lumora::UIColor::rgb255(93, 119, 32);
inline constexpr lumora::UIColor kGalleryWordColour = lumora::UIColor::rgb255(76, 102, 25);
inline constexpr lumora::UIColor kGalleryCommentFill = lumora::UIColor::rgb255(170, 207, 83);
inline constexpr lumora::UIColor kGalleryCommentPressedFill = lumora::UIColor::rgb255(142, 178, 56);
inline constexpr double kGalleryCountFont = 14;

inline lumora::CGSize galleryScreenSize() { return lumora::UIScreen::mainScreen().bounds().size; }

} // namespace PhotoGalleryLook
