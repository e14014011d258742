/*
 * Builds gift tiles in two steps. The base constructor lays down the picking button and the icon,
 * then each derived constructor sets the icon's frame and adds its own labels, so the name label
 * is still null while the base part runs. A tap reaches actionGift, which turns the tag into an
 * index and hands it to the stored callback. The tap itself leaves the button's look alone; that
 * changes through setPicked.
 */
#include "gifts/GiftTileCell.h"

#include "gifts/GiftLook.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"

#include <cmath>

using namespace lumora;
using gift_look::bundleImage;
using gift_look::kOrange;

namespace {

constexpr double kRowHeight = 81;

} // namespace

GiftTileCell::GiftTileCell(const CGRect& frame, const CGRect& buttonFrame)
    : UITableViewCell(UITableViewCellStyleDefault, "")
{
    setFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    selectGiftBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    selectGiftBtn->setFrame(buttonFrame);
    contentView().addSubview(selectGiftBtn);
    // Has to follow the creation of the button, whose images it sets.
    setPicked(false);
    giftIconImgView = std::make_shared<UIImageView>(CGRectMake(frame.size.width / 2 - 13, 10, 25, 25));
    contentView().addSubview(giftIconImgView);
}

void GiftTileCell::setPicked(bool picked)
{
    // The pressed state gets the opposite picture, so a finger on the tile already shows the look
    // that the other value of `picked` would give.
    selectGiftBtn->setImage(bundleImage(picked ? "giftselbtnp" : "giftunselbtnn"), UIControlStateNormal);
    selectGiftBtn->setImage(bundleImage(picked ? "giftunselbtnn" : "giftselbtnp"), UIControlStateHighlighted);
}

void GiftTileCell::actionGift()
{
    // Calling an empty std::function throws, hence the test. The tag counts from 1: tag 1 reports
    // index 0, tag 5 reports index 4.
    if (m_onPick)
        m_onPick(tag() - 1);
}

std::shared_ptr<UILabel> GiftTileCell::addLabel(const CGRect& frame, UIColor color, NSTextAlignment alignment)
{
    return gift_look::addTileLabel(contentView(), frame, color, alignment);
}

GiftCell::GiftCell()
    : GiftTileCell(CGRectMake(0, 0, kWidth, kRowHeight), CGRectMake(0, 0, 85, 80))
{
    weekStarMarkImgView = std::make_shared<UIImageView>(CGRectMake(0, 0, 31, 31));
    weekStarMarkImgView->setImage(bundleImage("weekstar"));
    weekStarMarkImgView->setHidden(true);
    contentView().addSubview(weekStarMarkImgView);
    // The same place the base worked out from the width, 86 / 2 - 13 = 30; the two have to be
    // changed together if the icon is to stay centred.
    giftIconImgView->setFrame(CGRectMake(30, 10, 25, 25));
    giftNameLabel = addLabel(CGRectMake(3, 40, 80, 15), gift_look::kTileGrey, NSTextAlignmentCenter);
    starImgView = std::make_shared<UIImageView>(CGRectMake(30, 65, 9, 9));
    starImgView->setImage(bundleImage("giftstar"));
    contentView().addSubview(starImgView);
    priceLabel = addLabel(CGRectMake(43, 62, 40, 15), kOrange, NSTextAlignmentLeft);
}

void GiftCell::setPrice(int price)
{
    std::string text = std::to_string(price);
    // Size 13 is the font of the tile's labels; measuring with another size would put the pair off
    // centre.
    TextLayout::Style style{UIFont::systemFontOfSize(13), CGSizeMake(70, 200)};
    double width = std::floor(TextLayout::measure(text, style).width);
    CGRect star = starImgView->frame();
    // Centres text, gap of 2 and star as one block. A text 24.6 wide is floored to 24, the 9-point
    // star makes the block 35, and (86 - 35) / 2 = 25.5 puts the star at 25 and the label at 25 +
    // 2 + 9 = 36. Flooring keeps both on whole points.
    double starX = std::floor(std::floor(kWidth - (width + 2 + star.size.width)) / 2);
    star.origin.x = starX;
    starImgView->setFrame(star);
    CGRect label = priceLabel->frame();
    label.origin.x = starX + 2 + star.size.width;
    label.size.width = width;
    priceLabel->setFrame(label);
    priceLabel->setText(text);
}

MyGiftCell::MyGiftCell()
    : GiftTileCell(CGRectMake(0, 0, kWidth, kRowHeight), CGRectMake(0, 0, 79, 80))
{
    giftIconImgView->setFrame(CGRectMake(27, 10, 25, 25));
    giftNameLabel = addLabel(CGRectMake(5, 40, 70, 15), gift_look::kTileGrey, NSTextAlignmentCenter);
    numberLabel = addLabel(CGRectMake(5, 62, 70, 15), kOrange, NSTextAlignmentCenter);
}
