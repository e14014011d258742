/*
 * Builds a settings row at fixed positions and colours its background from two states, highlighted
 * and selected. Both setters call the base class first and then setCellSelectedBackground, which
 * paints the row.
 */
#include "account/MoreCell.h"


using namespace lumora;

namespace {

constexpr UIColor kTitleColor = UIColor::rgb255(51, 47, 44);

} // namespace

MoreCell::MoreCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyleDefault, std::move(reuseIdentifier))
{
    // The built-in selection look is off, so the background set by this class is the only mark.
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    headerMarkImgView = std::make_shared<UIImageView>(CGRectMake(20, 14, 22, 22));
    headerTitleLabel = std::make_shared<UILabel>(CGRectMake(50, 15, 200, 20));
    headerTitleLabel->setFont(UIFont::systemFontOfSize(17));
    headerTitleLabel->setTextColor(kTitleColor);
    headerTitleLabel->setBackgroundColor(UIColor::clearColor());
    checkMarkImgView = std::make_shared<UIImageView>(CGRectMake(285, 16, 18, 18));
    checkMarkImgView->setImage(UIImage::imageNamed("moresetarrow.png"));
    checkMarkLabel = std::make_shared<UILabel>(CGRectMake(250, 15, 55, 20));
    checkMarkLabel->setFont(UIFont::systemFontOfSize(15));
    checkMarkLabel->setTextColor(kTitleColor);
    checkMarkLabel->setTextAlignment(NSTextAlignmentRight);
    // The label spans 250 to 305 and the arrow 285 to 303, so they overlap: whoever fills the row
    // must show one and hide the other.
    checkMarkLabel->setHidden(true);
    for (const auto& v : {std::static_pointer_cast<UIView>(headerMarkImgView), std::static_pointer_cast<UIView>(headerTitleLabel),
                          std::static_pointer_cast<UIView>(checkMarkImgView), std::static_pointer_cast<UIView>(checkMarkLabel)})
        contentView().addSubview(v);
    setCellSelectedBackground(false);
}

void MoreCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    // The other state is checked too, so the end of a touch does not unmark a row that is still
    // selected.
    setCellSelectedBackground(highlighted || isSelected());
}

void MoreCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    setCellSelectedBackground(selected || isHighlighted());
}

void MoreCell::setCellSelectedBackground(bool marked)
{
    setBackgroundColor(marked ? UIColor::rgb255(249, 244, 238) : UIColor::rgb255(255, 254, 248));
}
