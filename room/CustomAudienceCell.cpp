/*
 * Draws an audience row by hand in a single view that reads the cell's fields whenever it paints.
 * The cell owns that view and the view points back weakly, so the two do not keep each other
 * alive. After a change to the fields, redrawRect asks for a new paint.
 */
#include "room/CustomAudienceCell.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIGraphics.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

namespace {

constexpr UIColor kRowColor = UIColor::rgb255(244, 238, 230);
constexpr UIColor kNameColor = UIColor::rgb255(83, 68, 55);
constexpr CGRect kNameBox = {{60, 8}, {200, 18}};

void drawImage(const std::shared_ptr<UIImage>& image, const CGRect& rect)
{
    if (image)
        image->drawInRect(rect);
}

} // namespace

CustomAudienceCellContentView::CustomAudienceCellContentView(const CGRect& frame, std::weak_ptr<CustomAudienceCell> cell)
    : UIView(frame)
    , m_cell(std::move(cell))
{
    setBackgroundColor(kRowColor);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

void CustomAudienceCellContentView::drawRect(const CGRect&)
{
    auto cell = m_cell.lock();
    if (!cell)
        return;
    const CGSize size = bounds().size;
    drawImage(cell->frameImage, CGRectMake(10, 7, 40, 40));
    // Drawn after the frame and 1 point inside it, so the frame's edge stays uncovered. The
    // default picture stands in while there is no photo.
    drawImage(cell->photoImg ? cell->photoImg : cell->defaultImage, CGRectMake(11, 8, 38, 38));

    TextLayout name;
    name.update(cell->nickName, {UIFont::systemFontOfSize(13), kNameBox.size, 1, NSLineBreakByTruncatingTail});
    name.draw(UIGraphicsGetCurrentContext(), kNameBox.origin, kNameColor);

    // Row 0 has a level icon 12 wide instead of 26, and the admin mark keeps 6 points from either:
    // 60 + 12 + 6 = 78 and 60 + 26 + 6 = 92.
    const bool firstRow = cell->order == 0;
    drawImage(BundleImage::named(cell->levelIconName()),
              firstRow ? CGRectMake(60, 34, 12, 12) : CGRectMake(60, 34, 26, 11));
    if (cell->admin == 1)
        drawImage(BundleImage::named("administratoricon.png"), CGRectMake(firstRow ? 78 : 92, 34, 8, 12));
    if (!AudienceCell::isOwnRow(cell->userId))
        drawImage(cell->arrowImg, CGRectMake(292, 18, 18, 18));
    drawImage(cell->separatorLine, CGRectMake(0, size.height - 1, size.width, 1));
}

std::shared_ptr<CustomAudienceCell> CustomAudienceCell::create(std::string reuseIdentifier)
{
    auto cell = std::make_shared<CustomAudienceCell>(UITableViewCellStyleDefault, std::move(reuseIdentifier));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundColor(kRowColor);
    // The view takes a weak pointer to the cell, which needs a shared pointer to own the cell
    // first; the constructor would be too early.
    cell->m_drawing = std::make_shared<CustomAudienceCellContentView>(cell->contentView().bounds(), cell);
    cell->contentView().addSubview(cell->m_drawing);
    return cell;
}

// Needs a cell made by create, as m_drawing is null otherwise.
void CustomAudienceCell::redrawRect() { m_drawing->setNeedsDisplay(); }
