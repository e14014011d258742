/*
 * Builds a mission row with fixed positions and switches its parts to match a GiftRecvInfo. The
 * constructor lays out all the subviews once; setUpWithMission then changes only texts, pictures
 * and which of the right-hand views are hidden, so a row can be filled again for another mission.
 * A tap on the receive button passes through actionOpt to the screen, while touch and selection
 * changes pass through showTouch to the background.
 */
#include "gifts/GiftRecvCell.h"

#include "gifts/RecvGiftViewController.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

#include <map>

using namespace lumora;

std::shared_ptr<GiftRecvCell> GiftRecvCell::make(double width)
{
    auto cell = std::make_shared<GiftRecvCell>(width);
    // The button takes a shared pointer to the cell as its target, and none exists while the
    // constructor runs.
    cell->giftRecvBtn->addTarget(cell, &GiftRecvCell::actionOpt, UIControlEventTouchUpInside);
    return cell;
}

GiftRecvCell::GiftRecvCell(double width) : UITableViewCell(UITableViewCellStyleDefault, kReuseIdentifier)
{
    setFrame(CGRectMake(0, 0, width, kHeight));
    contentView().setBackgroundColor(UIColor::clearColor());
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    // Gives the new row its resting background.
    showTouch();

    giftIconImgView = std::make_shared<UIImageView>(CGRectMake(8, 11, 18, 18));
    giftIconImgView->setImage(UIImage::imageNamed("giftforfinishreg.png"));
    contentView().addSubview(giftIconImgView);
    giftTitleLabel = std::make_shared<UILabel>(CGRectMake(30, 10, 225, 20));
    giftTitleLabel->setFont(UIFont::systemFontOfSize(13));
    giftTitleLabel->setTextColor(UIColor::rgb255(83, 83, 83));
    giftTitleLabel->setTextAlignment(NSTextAlignmentLeft);
    giftTitleLabel->setBackgroundColor(UIColor::clearColor());
    contentView().addSubview(giftTitleLabel);

    // Button, label and mark share one place at x 260, so showing two of them would overlap them.
    giftRecvBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    giftRecvBtn->setFrame(CGRectMake(260, 8, 55, 25));
    giftRecvBtn->setImage(UIImage::imageNamed("recvgift.png"), UIControlStateNormal);
    contentView().addSubview(giftRecvBtn);
    unfinishLabel = std::make_shared<UILabel>(CGRectMake(260, 10, 55, 20));
    unfinishLabel->setText("未完成");
    unfinishLabel->setFont(UIFont::systemFontOfSize(16));
    unfinishLabel->setTextColor(UIColor::rgb255(93, 119, 32));
    unfinishLabel->setBackgroundColor(UIColor::clearColor());
    contentView().addSubview(unfinishLabel);
    giftRecvedImgView = std::make_shared<UIImageView>(CGRectMake(260, 8, 55, 25));
    giftRecvedImgView->setImage(UIImage::imageNamed("giftrecved.png"));
    contentView().addSubview(giftRecvedImgView);

    // A one-point line along the bottom of the 40-point row.
    auto separator = std::make_shared<UIImageView>(CGRectMake(0, 39, UIScreen::mainScreen().bounds().size.width, 1));
    separator->setImage(UIImage::imageNamed("fansseparator.png"));
    contentView().addSubview(separator);
}

std::optional<std::string> GiftRecvCell::pictureOf(int giftId)
{
    // Kinds 5 and 9, for example, have no entry and give nothing.
    static const std::map<int, std::string> pictures = {
        {1, "giftforfinishreg"},  {2, "giftformodifynick"}, {3, "giftforsendrose"},  {4, "giftforsendstar"},
        {6, "giftforgrabsofa"},   {7, "giftforfollowstar"}, {8, "giftforsharestar"}, {10, "giftforfinishtopup"},
    };
    auto it = pictures.find(giftId);
    return it == pictures.end() ? std::nullopt : std::optional(it->second);
}

void GiftRecvCell::setUpWithMission(const GiftRecvInfo& mission)
{
    // A kind without a picture leaves the row's picture as it was.
    if (auto picture = pictureOf(mission.giftId))
        giftIconImgView->setImage(UIImage::imageNamed(*picture));
    giftTitleLabel->setText(mission.title);
    // isAccept wins: when it is true only the button shows, whatever isComplete says. Otherwise
    // isComplete decides between the mark and the unfinished label.
    giftRecvBtn->setHidden(!mission.isAccept);
    giftRecvedImgView->setHidden(mission.isAccept || !mission.isComplete);
    unfinishLabel->setHidden(mission.isAccept || mission.isComplete);
}

void GiftRecvCell::setSelected(bool selected, bool animated)
{
    // The base class goes first, since showTouch reads the state back through isSelected and
    // isHighlighted.
    UITableViewCell::setSelected(selected, animated);
    showTouch();
}

void GiftRecvCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    showTouch();
}

void GiftRecvCell::showTouch()
{
    setBackgroundColor(isSelected() || isHighlighted() ? UIColor::rgb255(246, 242, 237) : UIColor::rgb255(255, 254, 248));
}

void GiftRecvCell::actionOpt()
{
    // Once the screen is gone the lock fails and the tap does nothing.
    if (auto parent = m_parentView.lock())
        parent->actionOpt(tag());
}
