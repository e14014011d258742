#include "home/CustomRichTopCell.h"

using namespace lumora;
using namespace RankingRowDrawing;

CustomRichTopCell::CustomRichTopCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : DrawnTopCell(style, std::move(reuseIdentifier))
{
    arrowImage = UIImage::imageNamed("moresetarrow.png");
}

void CustomRichTopCellContentView::drawRect(const CGRect& rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const RichTopCell& row = *cell;
    drawText(m_place, cr, placeText(row.order), CGRectMake(10, 23, 0, 0), UIFont::boldSystemFontOfSize(17),
             placeColour(row.order));
    drawImage(row.frameImage, CGRectMake(40, 13, 40, 40));
    drawImage(row.photoImg ? row.photoImg : row.defaultImage, CGRectMake(41, 14, 38, 38));
    drawImage(UIImage::imageNamed(richLevelImageName(row.richLevel)), CGRectMake(90, 38, 26, 11));
    drawImage(row.arrowImage, CGRectMake(292, 23, 18, 18));
    drawText(m_nickName, cr, row.nickName, CGRectMake(90, 10, 180, 18), UIFont::systemFontOfSize(14), kNickColour,
             NSLineBreakByTruncatingTail);
    drawImage(row.separatorLine, CGRectMake(0, rect.size.height - 1, rect.size.width, 2));
}
