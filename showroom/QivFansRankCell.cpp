/*
 * Paints a ranking row by hand from values stored beforehand. The index path has to be set before
 * setupWithFansInfo, which turns it into the row number and asks for a redraw; drawRect then
 * chooses medal or number from the same index. The photo is read from its LMImage at each drawing,
 * and its cut version is kept between drawings.
 */
#include "showroom/QivFansRankCell.h"

#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIImage.h"
#include "shell/ui/CroppedPhoto.h"

using namespace lumora;

namespace {

constexpr int kMedalRows = 3;
constexpr CGFloat kFontSize = 14;
constexpr UIColor kCoinColour = UIColor::rgb255(255, 180, 0);
constexpr UIColor kRowNumberColour = UIColor::rgb255(0, 224, 121);
constexpr CGRect kPhotoRect{{48, 15}, {50, 50}};

// Shared by every row, made on first use.
const std::shared_ptr<UIImage>& starImage()
{
    static const auto image = UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumoraqiv/fans_rank_star.png");
    return image;
}

void drawImage(const std::shared_ptr<UIImage>& image, const CGRect& rect)
{
    // A picture that is missing or not there yet leaves its place blank.
    if (image)
        image->drawInRect(rect);
}

void drawText(TextLayout& layout, const std::string& text, CGPoint at, CGFloat width, NSLineBreakMode lineBreak,
              const UIColor& colour)
{
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(kFontSize);
    style.constraint = CGSizeMake(width, 0);
    style.lineBreakMode = lineBreak;
    layout.update(text, style);
    layout.draw(UIGraphicsGetCurrentContext(), at, colour);
}

} // namespace

QivFansRankCell::QivFansRankCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
}

void QivFansRankCell::setupWithFansInfo(const FansTopInfo& fan)
{
    // Needs a shared_ptr to own the cell already, so this cannot be called from a constructor.
    auto self = shared_from_this();
    m_avatorImage = LMImage::create(fan.userLogo.value_or(""), UIImage::imageNamed(kDefaultAvatar), self);
    m_fansName = fan.nickName.value_or("");
    m_coinNumber = std::to_string(fan.total);
    // Rows count from 0 and places from 1, so row 3 reads "4".
    m_rowNumber = std::to_string(m_indexPath.row + 1);
    setNeedsDisplay();
}

std::string QivFansRankCell::rankImageName() const
{
    // Row 0 gives the name ending in 01 and row 2 the one ending in 03; row 3 gives the empty
    // string that makes drawRect write the number instead.
    if (m_indexPath.row >= kMedalRows)
        return {};
    return "VARuz_ADA_Vavazu.bundle/lumoraqiv/fans_rank_0" + std::to_string(m_indexPath.row + 1);
}

std::shared_ptr<UIImage> QivFansRankCell::squarePhoto()
{
    auto image = m_avatorImage ? m_avatorImage->image() : nullptr;
    // Compares pointers, so redrawing the same photo makes no new cut. Holding the source in
    // m_cutFrom keeps its address from being reused by another image, and a change to null drops
    // the old cut.
    if (image != m_cutFrom) {
        m_cutFrom = image;
        m_cutPhoto = image ? CroppedPhoto::centredCut(image, kPhotoRect.size) : nullptr;
    }
    return m_cutPhoto;
}

void QivFansRankCell::drawRect(const CGRect& rect)
{
    UITableViewCell::drawRect(rect);
    if (const std::string medal = rankImageName(); !medal.empty())
        drawImage(UIImage::imageNamed(medal), CGRectMake(12, 20, 27, 28));
    else
        drawText(m_rowLayout, m_rowNumber, CGPointMake(22, 28), 60, NSLineBreakByCharWrapping, kRowNumberColour);
    drawImage(squarePhoto(), kPhotoRect);
    drawText(m_nameLayout, m_fansName, CGPointMake(110, 27), 120, NSLineBreakByWordWrapping, UIColor::blackColor());
    drawImage(starImage(), CGRectMake(230, 25, 12, 12));
    drawText(m_coinLayout, m_coinNumber, CGPointMake(245, 23), 80, NSLineBreakByCharWrapping, kCoinColour);
}
