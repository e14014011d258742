/*
 * Builds the two kinds of profile editor row on one base: the base constructor places the caption
 * and the arrow at heights its subclass passes in, and each subclass then adds its own part, a
 * framed photo or a value label. The chosen look is a background colour alone, set by showChosen.
 */
#include "account/ProfileRowCell.h"

#include "platform/ui/UIImageView.h"

using namespace lumora;

namespace {

std::shared_ptr<UILabel> rowLabel(UIView& parent, CGRect frame, UIColor color, NSTextAlignment alignment)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

void addImage(UIView& parent, CGRect frame, const char* name)
{
    auto image = std::make_shared<UIImageView>(frame);
    image->setImage(UIImage::imageNamed(name));
    parent.addSubview(image);
}

} // namespace

// The two heights put caption and arrow on one centre line: the photo row passes 35 and 40, which
// gives 35 + 10 = 45 and 40 + 5.5 = 45.5.
ProfileRowCell::ProfileRowCell(const std::string& reuseIdentifier, double captionY, double arrowY)
    : ChosenLookCell(UITableViewCellStyleDefault, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    attrNameLabel = rowLabel(contentView(), CGRectMake(20, captionY, 80, 20), UIColor::rgb255(85, 68, 55),
                             NSTextAlignmentLeft);
    addImage(contentView(), CGRectMake(290, arrowY, 11, 11), "rightarrow.png");
    // Sets the resting colour. Called from this constructor, it runs ProfileRowCell's own version
    // even while a subclass is being built.
    showChosen(false);
}

void ProfileRowCell::showChosen(bool chosen)
{
    setBackgroundColor(chosen ? UIColor::rgb255(249, 244, 238) : UIColor::rgb255(237, 231, 224));
}

ModifyPhotoCell::ModifyPhotoCell(const std::string& reuseIdentifier)
    : ProfileRowCell(reuseIdentifier, 35, 40)
{
    attrNameLabel->setText("头像");
    // Added before the photo, which therefore lies on top and leaves 1 point of the frame on each
    // side.
    addImage(contentView(), CGRectMake(217, 11, 68, 68), "myphotoframe.png");
    userPhotoImgView = std::make_shared<UIImageView>(CGRectMake(218, 12, 66, 66));
    userPhotoImgView->setImage(UIImage::imageNamed("mydefaultphoto.png"));
    contentView().addSubview(userPhotoImgView);
}

ModifyAttrCell::ModifyAttrCell(const std::string& reuseIdentifier)
    : ProfileRowCell(reuseIdentifier, 12, 17)
{
    attrValueLabel = rowLabel(contentView(), CGRectMake(120, 12, 160, 20), UIColor::rgb255(100, 100, 100),
                              NSTextAlignmentRight);
}
