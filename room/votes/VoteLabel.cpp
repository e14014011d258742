/*
 * Builds a badge from a fixed icon and a text label, then fits both widths to the text whenever a
 * value is set. initWithFrame runs build first, so the label exists before setVoteValue touches
 * it.
 */
#include "room/votes/VoteLabel.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/UIImageView.h"
#include "shell/ui/BundleImage.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr CGFloat kSide = 20;
constexpr CGFloat kFontSize = 12;

} // namespace

std::shared_ptr<VoteLabel> VoteLabel::initWithFrame(const CGRect& frame)
{
    // Only the origin of the given frame is used; the badge starts 20 by 20 whatever size was
    // asked for.
    auto badge = std::make_shared<VoteLabel>(CGRectMake(frame.origin.x, frame.origin.y, kSide, kSide));
    badge->build();
    return badge;
}

void VoteLabel::build()
{
    setBackgroundColor(UIColor::blackColor());
    layer().setCornerRadius(2);
    auto icon = std::make_shared<UIImageView>(CGRectMake(1, 1, 18, 18));
    icon->setImage(BundleImage::named("img_vote"));
    addSubview(icon);

    m_valueLab = std::make_shared<UILabel>(CGRectMake(kSide, 0, 1, kSide));
    m_valueLab->setBackgroundColor(UIColor::clearColor());
    m_valueLab->setTextColor(UIColor::whiteColor());
    m_valueLab->setFont(UIFont::systemFontOfSize(kFontSize));
    m_valueLab->setTextAlignment(NSTextAlignmentCenter);
    addSubview(m_valueLab);
}

void VoteLabel::setVoteValue(int32_t value)
{
    const std::string text = std::to_string(std::max(value, 0));
    m_valueLab->setText(text);
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(kFontSize);
    style.constraint = CGSizeMake(300, kSide);
    // The 5 extra points keep the centred number off the edges: a text measured 14 wide gives a
    // label of 19 and a badge of 39.
    const CGFloat labelWidth = TextLayout::measure(text, style).width + 5;
    CGRect label = m_valueLab->frame();
    label.size.width = labelWidth;
    m_valueLab->setFrame(label);
    CGRect badge = frame();
    badge.size.width = labelWidth + kSide;
    setFrame(badge);
}
