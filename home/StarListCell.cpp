/*
 * Copies one star's record into the cell and paints it by hand. showStar takes the texts, numbers
 * and photo and asks for a redraw; drawRect later works from those copies alone, back to front,
 * without touching the record. The record's address is kept just to answer isShowing, so it does
 * not keep the record alive.
 */
#include "home/StarListCell.h"

#include "home/StarPhoto.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIGraphics.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/RoundRectImage.h"

#include <algorithm>
#include <cmath>

using namespace lumora;

namespace {

const UIColor kListColour = UIColor::rgb255(244, 238, 230);
constexpr double kFadeSeconds = 0.5;

// One line from `origin` to 4 points short of the cell's right edge, a long text cut with an ellipsis.
void drawText(cairo_t* cr, const std::string& text, CGFloat size, CGPoint origin, CGFloat cellWidth)
{
    TextLayout layout;
    // In a cell 100 points wide, a text starting at x 20 gets 100 - 4 - 20 = 76 points before it
    // is cut.
    layout.update(text, {UIFont::systemFontOfSize(size), CGSizeMake(cellWidth - 4 - origin.x, 0), 1, NSLineBreakByTruncatingTail});
    layout.draw(cr, origin, UIColor::whiteColor());
}

} // namespace

StarListCell::StarListCell(const std::string& reuseIdentifier) : QuiltViewCell(reuseIdentifier)
{
    setBackgroundColor(kListColour);
    frameImage = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/starbg.png");
    liveMarkImage = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/livemark.png");
}

std::string StarListCell::levelIconPath(int level)
{
    // Clamped at both ends, so -1 names icon 0 and 40 names icon 35.
    return "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_" + std::to_string(std::clamp(level, 0, kMostLevel)) + ".png";
}

void StarListCell::showStar(const std::shared_ptr<StarInfo>& star)
{
    m_shown = star.get();
    starNickName = star->nickName;
    setAccessibilityLabel(*this, starNickName);
    fansNumber = star->viewerNum;
    // The level arrives as text; atoi gives 0 when it does not begin with a number.
    starLevel = std::atoi(star->starLevel.c_str());
    liveStatus = star->status;
    // The photo as it is now: one that reaches the record later shows only after another showStar
    // or a new userLogoImage.
    userLogoImage = star->starPhoto;
    auto fade = CATransition::animation();
    fade->duration = kFadeSeconds;
    // The fixed key makes a new fade replace one still running when the cell is reused quickly.
    layer().addAnimation(fade, "animation");
    setNeedsDisplay();
}

void StarListCell::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    // The layout takes its size from `rect`, cut to whole points, so `rect` has to be the whole
    // cell.
    const CGRect whole = CGRectMake(0, 0, std::trunc(rect.size.width), std::trunc(rect.size.height));
    if (userLogoImage) {
        userLogoImage->draw(cr, whole);
    } else {
        // Rounded once per cell, at the size of the first draw that needs it, and then reused.
        if (!defaultStarImage)
            defaultStarImage = RoundRectImage::createRoundedRectImage(
                BundleImage::starSilhouette(), whole.size, StarPhoto::kCornerRadius);
        if (defaultStarImage)
            defaultStarImage->draw(cr, whole);
    }
    if (frameImage)
        frameImage->draw(cr, whole);
    if (liveStatus == 1 && liveMarkImage)
        liveMarkImage->draw(cr, CGRectMake(80, 5, 14, 11));
    auto icon = UIImage::imageNamed(levelIconPath(starLevel));
    // Level 30 draws a 12 x 12 icon ending at x 17 with the name at 20; level 31 draws a 24 x 9
    // one ending at 27 with the name at 28.
    const bool wide = starLevel > kWideIconLevel;
    if (icon)
        icon->draw(cr, wide ? CGRectMake(3, 74, 24, 9) : CGRectMake(5, 72, 12, 12));
    drawText(cr, starNickName, 11, CGPointMake(wide ? 28 : 20, 72), whole.size.width);
    drawText(cr, std::to_string(fansNumber) + "人在线", 10, CGPointMake(5, 85), whole.size.width);
}
