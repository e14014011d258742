/*
 * Holds the texts, colours, image names and positions that ranking rows share, and the helpers
 * that paint them. Text goes to the cairo context passed in, but images are drawn through
 * drawInRect, which takes no context, so callers must draw while `cr` is the current one. An
 * absent text or image is skipped and the rest of the row is still drawn.
 */
#include "home/RankingRowDrawing.h"

#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdio>

using namespace lumora;

namespace RankingRowDrawing {

std::string placeText(int order)
{
    char text[16];
    // `order` counts from 0: 8 gives "09" and 9 gives "10". The longest int has 11 characters, so
    // 16 bytes are enough.
    std::snprintf(text, sizeof text, order <= 8 ? "%02d" : "%d", order + 1);
    return text;
}

UIColor placeColour(int order)
{
    return order <= 2 ? UIColor::rgb255(255, 168, 37) : UIColor::rgb255(170, 170, 170);
}

std::string starLevelImageName(int level)
{
    // The cap works only upwards: 40 becomes 35, while 0 stays 0.
    return "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_" + std::to_string(std::min(level, kHighestStarLevel)) + ".png";
}

std::string richLevelImageName(int level)
{
    return "VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_" + std::to_string(std::min(level, kHighestRichLevel)) + ".png";
}

std::shared_ptr<UIImage> bundlePNG(const std::string& name)
{
    const auto path = Bundle::pathForResource(name, "png");
    return path ? UIImage::imageWithContentsOfFile(path->string()) : nullptr;
}

std::shared_ptr<UIImage> richLevelImageFromFile(int level)
{
    // No ".png" in this name, unlike richLevelImageName, because bundlePNG passes the extension
    // separately.
    return bundlePNG("VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_" + std::to_string(std::min(level, kHighestRichLevel)));
}

StarIconPlacement starIconPlacement(int level)
{
    // At level 30 the icon ends at x 102 and the name starts at 110; at 31 it ends at 114 and the
    // name moves to 120.
    if (level <= 30)
        return {CGRectMake(90, 10, 12, 12), CGRectMake(110, 8, 160, 18)};
    return {CGRectMake(90, 13, 24, 9), CGRectMake(120, 8, 160, 18)};
}

std::string fansTotalText(int total)
{
    // The division drops the remainder: 100000 is written out in full, 129999 becomes "12万+".
    return total > 100000 ? std::to_string(total / 10000) + "万+" : std::to_string(total);
}

void drawText(TextLayout& layout, cairo_t* cr, const std::optional<std::string>& text, const CGRect& rect,
              const UIFont& font, const UIColor& colour, NSLineBreakMode lineBreak, NSTextAlignment alignment)
{
    if (!cr || !text || text->empty())
        return;
    TextLayout::Style style;
    style.font = font;
    style.constraint = rect.size;
    style.numberOfLines = 1;
    style.lineBreakMode = lineBreak;
    style.alignment = alignment;
    layout.update(*text, style);
    layout.draw(cr, rect.origin, colour);
}

void drawPlaceAndPhoto(TextLayout& layout, cairo_t* cr, int order, const std::shared_ptr<UIImage>& ring,
                       const std::shared_ptr<UIImage>& photo)
{
    drawText(layout, cr, placeText(order), CGRectMake(10, 23, 0, 0), UIFont::boldSystemFontOfSize(17), placeColour(order));
    drawImage(ring, CGRectMake(40, 13, 40, 40));
    // One point inside the 40-point ring on each side, and drawn after it, so the photo lies on
    // top.
    drawImage(photo, CGRectMake(41, 14, 38, 38));
}

void drawImage(const std::shared_ptr<UIImage>& image, const CGRect& rect)
{
    if (image)
        image->drawInRect(rect);
}

} // namespace RankingRowDrawing
