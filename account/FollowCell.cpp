/*
 * Extends the fan row with a live mark beside the name and a button that hands the row's record to
 * the parent view to cancel the follow. The record and the parent are held weakly, so a tap after
 * either has gone does nothing.
 */
#include "account/FollowCell.h"

#include "platform/ui/TextLayout.h"

using namespace lumora;

// The button's target needs a shared_ptr to the cell, which doesn't exist yet in the constructor,
// so a cell built without make has a button that does nothing.
std::shared_ptr<FollowCell> FollowCell::make(std::string reuseIdentifier)
{
    auto cell = std::make_shared<FollowCell>(std::move(reuseIdentifier));
    cell->cancelButton->addTarget(cell, &FollowCell::actionCancel, UIControlEventTouchUpInside);
    return cell;
}

FollowCell::FollowCell(std::string reuseIdentifier) : FansCell(std::move(reuseIdentifier), false)
{
    isLiveImgView = std::make_shared<UIImageView>(CGRectMake(116, 29, 14, 11));
    isLiveImgView->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/livemark"));
    contentView().addSubview(isLiveImgView);
    cancelButton = UIButton::buttonWithType(UIButtonTypeCustom);
    cancelButton->setFrame(CGRectMake(260, 10, 50, 30));
    cancelButton->setBackgroundImage(UIImage::imageNamed("cancelfollowbtnn.png"), UIControlStateNormal);
    cancelButton->setBackgroundImage(UIImage::imageNamed("cancelfollowbtnp.png"), UIControlStateHighlighted);
    contentView().addSubview(cancelButton);
}

void FollowCell::setFollowRecord(const std::shared_ptr<FansInfo>& record)
{
    m_record = record;
    setRecord(*record);
    isLiveImgView->setHidden(!record->isLive);
    if (record->isLive) {
        // The mark follows the name: a text width of 52.7 is cut to 52, and 52 + 60 + 4 puts it at
        // 116.
        const CGFloat nameWidth = TextLayout::measure(record->nickName, {nickNameLabel->font()}).width;
        isLiveImgView->setFrame(CGRectMake(static_cast<int>(nameWidth) + nickNameLabel->frame().origin.x + 4, 7, 14, 11));
    }
}

void FollowCell::actionCancel(UIButton*)
{
    auto record = m_record.lock();
    auto parent = m_parentView.lock();
    if (record && parent)
        parent->actionCancelWithRecord(record);
}
