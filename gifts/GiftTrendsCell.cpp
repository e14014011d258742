/*
 * Lays out a row in thirds of the table's width and fills it from a record. The constructor makes
 * the views once under the reuse identifier, and setUpWithGiftTrendsInfo sets picture, texts and
 * background anew each time the row is used.
 */
#include "gifts/GiftTrendsCell.h"

#include "platform/ui/UIFont.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"

using namespace lumora;

namespace {

constexpr UIColor kTextGrey = UIColor::rgb255(117, 117, 117);

std::shared_ptr<UILabel> rowLabel(UIView& parent, const CGRect& frame, NSTextAlignment alignment)
{
    // Made on the first call and then shared by the labels of later rows.
    static const UIFont font = UIFont::systemFontOfSize(15);
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(font);
    label->setTextColor(kTextGrey);
    label->setBackgroundColor(UIColor::clearColor());
    label->setLineBreakMode(NSLineBreakByCharWrapping);
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

} // namespace

GiftTrendsCell::GiftTrendsCell(double width) : UITableViewCell(UITableViewCellStyleDefault, kReuseIdentifier)
{
    setFrame(CGRectMake(0, 0, width, CellHeight()));
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    giftImage = std::make_shared<UIImageView>(CGRectMake(27, 9, 28, 28));
    contentView().addSubview(giftImage);
    sendNameLb = rowLabel(contentView(), CGRectMake(width / 3, 12, width / 3, 20), NSTextAlignmentCenter);
    // With a width of 320 this starts at 213.3 and is 86.7 wide, so the right-aligned time ends at
    // 300, 20 points short of the edge.
    timeLabel = rowLabel(contentView(), CGRectMake(2 * width / 3, 12, width / 3 - 20, 20), NSTextAlignmentRight);
}

void GiftTrendsCell::setUpWithGiftTrendsInfo(const GiftTrendsInfo& info, int rowNum)
{
    UIImageViewWebCache::setImageWithURL(*giftImage, info.giftUrl);
    sendNameLb->setText(info.senderName);
    timeLabel->setText(info.timeStr);
    const UIColor background = rowNum % 2 == 0 ? kEvenRow : kOddRow;
    // Cell and content view get the same colour, so the stripe has no seam where one shows beside
    // the other.
    setBackgroundColor(background);
    contentView().setBackgroundColor(background);
}
