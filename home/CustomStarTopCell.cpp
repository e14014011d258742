/*
 * Paints a star row from the cell's current fields at each repaint; the star's level decides both
 * which icon is drawn and where the icon and nickname go.
 */
#include "home/CustomStarTopCell.h"

using namespace lumora;
using namespace RankingRowDrawing;

CustomStarTopCell::CustomStarTopCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : DrawnTopCell(style, std::move(reuseIdentifier))
{
    arrowImage = UIImage::imageNamed("moresetarrow.png");
}

void CustomStarTopCellContentView::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const StarTopCell& row = *cell;
    drawPlaceAndPhoto(m_place, cr, row.order, row.frameImage, row.starImage ? row.starImage : row.defaultImage);
    // One call yields both rectangles, so icon and nickname are placed for the same level;
    // changing one alone could make them overlap.
    const StarIconPlacement placement = starIconPlacement(row.starLevel);
    drawImage(UIImage::imageNamed(starLevelImageName(row.starLevel)), placement.icon);
    drawText(m_nickName, cr, row.nickName, placement.nickName, UIFont::systemFontOfSize(14), kNickColour,
             NSLineBreakByTruncatingTail);
    // A row without a room id still draws the prefix, with nothing after it.
    drawText(m_room, cr, "房间号:" + row.roomId.value_or(""), CGRectMake(90, 35, 180, 18), UIFont::systemFontOfSize(14),
             kGreyText);
    drawImage(row.separatorLine, CGRectMake(0, rect.size.height - 1, rect.size.width, 1));
    drawImage(row.arrowImage, CGRectMake(292, 24, 18, 18));
}
