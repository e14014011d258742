#pragma once
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;

// What the ranking rows and the fans rows draw, apart from where: the place number, the level
// icons and the fans' totals.
namespace RankingRowDrawing {

inline constexpr lumora::UIColor kRowColour = lumora::UIColor::rgb255(255, 254, 248);
inline constexpr lumora::UIColor kNickColour = lumora::UIColor::rgb255(170, 207, 83);
inline constexpr lumora::UIColor kGreyText = lumora::UIColor::rgb255(162, 162, 162);
inline constexpr int kHighestStarLevel = 35;
inline constexpr int kHighestRichLevel = 32;

// The place of the 0-based row: "01" to "09", then "10", "11"...
std::string placeText(int order);
// Orange for the first three rows, grey after.
lumora::UIColor placeColour(int order);

// Named images of the level icons, the level capped at the highest icon there is.
std::string starLevelImageName(int level);
std::string richLevelImageName(int level);
// A "png" file of the bundle read by path, outside the named-image cache.
std::shared_ptr<lumora::UIImage> bundlePNG(const std::string& name);
// The rich icon read by path, as the fans rows do.
std::shared_ptr<lumora::UIImage> richLevelImageFromFile(int level);

// The star row's level icon: small and square up to level 30, wide from 31; the nickname
// starts after it.
struct StarIconPlacement {
    lumora::CGRect icon;
    lumora::CGRect nickName;
};
StarIconPlacement starIconPlacement(int level);

// A fan's total: the number up to 100000, above it the whole ten thousands and "万+".
std::string fansTotalText(int total);

// Lays `text` out in `layout` (kept by the caller so that an unchanged row is not laid out
// again) and draws it in the rectangle, on one line, clipped or cut with an ellipsis.
void drawText(lumora::TextLayout& layout, cairo_t* cr, const std::optional<std::string>& text,
              const lumora::CGRect& rect, const lumora::UIFont& font, const lumora::UIColor& colour,
              lumora::NSLineBreakMode lineBreak = lumora::NSLineBreakByClipping,
              lumora::NSTextAlignment alignment = lumora::NSTextAlignmentLeft);
// The place number and the photo in its ring, as the star and the rich rows begin.
void drawPlaceAndPhoto(lumora::TextLayout& layout, cairo_t* cr, int order,
                       const std::shared_ptr<lumora::UIImage>& ring, const std::shared_ptr<lumora::UIImage>& photo);
// Draws the image when there is one.
void drawImage(const std::shared_ptr<lumora::UIImage>& image, const lumora::CGRect& rect);

} // namespace RankingRowDrawing
