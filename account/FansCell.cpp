/*
 * Builds a 50-point list row once and refills it for each user it is reused for. The constructor
 * places the views with starting images, and setRecord then replaces the name, the badges and the
 * avatar. Touch and selection both go through markSelection, which sets one background colour from
 * the two states.
 */
#include "account/FansCell.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "shell/ui/CroppedPhoto.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr int kHighestStarLevel = 35;
constexpr int kHighestRichLevel = 32;
// Star levels above this one draw the wider badge.
constexpr int kWideStarLevel = 30;

// The parent keeps the view, so a caller can drop the result for decoration that doesn't change
// later.
std::shared_ptr<UIImageView> imageView(UIView& parent, const CGRect& frame, const std::string& named)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(UIImage::imageNamed(named));
    parent.addSubview(view);
    return view;
}

} // namespace

FansCell::FansCell(std::string reuseIdentifier, bool withArrow)
    : UITableViewCell(UITableViewCellStyleDefault, std::move(reuseIdentifier))
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, kHeight));
    contentView().setFrame(bounds());
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    markSelection(false);
    UIView& content = contentView();
    imageView(content, CGRectMake(10, 5, 40, 40), "VARuz_ADA_Vavazu.bundle/listphotoframe");
    userImgView = imageView(content, CGRectMake(11, 6, 38, 38), "VARuz_ADA_Vavazu.bundle/listdefaultphoto");
    userImgView->layer().setCornerRadius(18);
    // The corner radius cuts the photo itself only with masking on.
    userImgView->layer().setMasksToBounds(true);
    CroppedPhoto::fillAndCrop(*userImgView);
    nickNameLabel = std::make_shared<UILabel>(CGRectMake(60, 5, 220, 18));
    nickNameLabel->setFont(UIFont::systemFontOfSize(13));
    nickNameLabel->setTextColor(UIColor::rgb255(85, 68, 55));
    nickNameLabel->setBackgroundColor(UIColor::clearColor());
    nickNameLabel->setTextAlignment(NSTextAlignmentLeft);
    content.addSubview(nickNameLabel);
    rankLevelImgView = imageView(content, CGRectMake(60, 30, 12, 12), "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_7");
    richLevelImgView = imageView(content, CGRectMake(80, 30, 26, 11), "VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_15");
    // Without the arrow the right side is free for a subclass's own control.
    if (withArrow)
        imageView(content, CGRectMake(295, 20, 11, 11), "rightarrow.png");
    imageView(content, CGRectMake(0, 49, width, 1), "fansseparator.png");
}

void FansCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    // Either state keeps the row dark, so lifting the finger from a selected row doesn't lighten
    // it.
    markSelection(highlighted || isSelected());
}

void FansCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    markSelection(selected || isHighlighted());
}

void FansCell::markSelection(bool marked)
{
    setBackgroundColor(marked ? UIColor::rgb255(244, 238, 230) : UIColor::rgb255(255, 254, 248));
}

void FansCell::setRecord(const FansInfo& info)
{
    nickNameLabel->setText(info.nickName);
    // Levels outside the drawn range take the nearest image: 40 shows star 35 and -1 shows star 0.
    const int star = std::clamp(info.starLevel, 0, kHighestStarLevel);
    rankLevelImgView->setImage(
        UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_" + std::to_string(star) + ".png"));
    // The frame is set in both cases because a reused cell may still have the other one: level 31
    // gets 21 by 8 points, level 30 gets 12 by 12.
    rankLevelImgView->setFrame(info.starLevel > kWideStarLevel ? CGRectMake(57, 32, 21, 8) : CGRectMake(60, 30, 12, 12));
    const int rich = std::clamp(info.richLevel, 0, kHighestRichLevel);
    richLevelImgView->setImage(
        UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_" + std::to_string(rich) + ".png"));
    // The default photo goes in as the placeholder, so a reused row need not show the previous
    // user while the avatar loads.
    UIImageViewWebCache::setImageWithURL(*userImgView, info.fansUserLogo,
                                         UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/listdefaultphoto"));
}
