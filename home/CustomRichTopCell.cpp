/*
 * Paints a rich user's row from the cell's current fields at each repaint, while the constructor
 * loads the one picture that is the same for each row.
 */
#include "home/CustomRichTopCell.h"

using namespace lumora;
using namespace RankingRowDrawing;

CustomRichTopCell::CustomRichTopCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : DrawnTopCell(style, std::move(reuseIdentifier))
{
    // Loaded here once per cell, so that drawRect can use it without a lookup by name.
    arrowImage = UIImage::imageNamed("moresetarrow.png");
}

void CustomRichTopCellContentView::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const RichTopCell& row = *cell;
    // The default picture stands in inside the ring while the row has no photo.
    drawPlaceAndPhoto(m_place, cr, row.order, row.frameImage, row.photoImg ? row.photoImg : row.defaultImage);
    drawImage(UIImage::imageNamed(richLevelImageName(row.richLevel)), CGRectMake(90, 38, 26, 11));
    drawImage(row.arrowImage, CGRectMake(292, 23, 18, 18));
    drawText(m_nickName, cr, row.nickName, CGRectMake(90, 10, 180, 18), UIFont::systemFontOfSize(14), kNickColour,
             NSLineBreakByTruncatingTail);
    drawImage(row.separatorLine, CGRectMake(0, rect.size.height - 1, rect.size.width, 2));
}
