/*
 * Paints a gift row straight into the current cairo context, reading what it draws from the cell
 * at each repaint, so a changed cell shows only once it is redrawn.
 */
#include "home/CustomGiftTopCell.h"

using namespace lumora;
using namespace RankingRowDrawing;

void CustomGiftTopCellContentView::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const GiftTopCell& row = *cell;
    const UIFont font = UIFont::systemFontOfSize(14);
    // Until the row has its own picture, the default one is drawn in the same square.
    drawImage(row.photoImg ? row.photoImg : row.defaultGiftImage, CGRectMake(10, 17, 31, 31));
    drawText(m_giftName, cr, row.giftName, CGRectMake(50, 10, 120, 18), font, kNickColour, NSLineBreakByTruncatingTail);
    drawText(m_giftNum, cr, row.giftNum, CGRectMake(50, 38, 100, 18), font, kGreyText, NSLineBreakByTruncatingTail);
    // Right-aligned, so a short name ends at x 290, 8 points before the level icon at 298.
    drawText(m_nickName, cr, row.nickName, CGRectMake(180, 24, 110, 18), font, UIColor::rgb255(83, 68, 55),
             NSLineBreakByTruncatingTail, NSTextAlignmentRight);
    drawImage(UIImage::imageNamed(starLevelImageName(row.starLevel)), CGRectMake(298, 27, 12, 12));
    drawImage(row.separatorLine, CGRectMake(0, rect.size.height - 1, rect.size.width, 2));
}
