/*
 * Shows a count over the button's corner by taking away any earlier badge and building a new one.
 * Values of zero and below stop after the removal, so this is also the way to clear it.
 */
#include "shell/ui/BadgeButton.h"

#include "platform/ui/TextLayout.h"

#include <algorithm>

using namespace lumora;

void BadgeButton::setBadgeValue(int value)
{
    // Walks a copy of the list, since removing a subview changes the list itself.
    for (auto& subview : std::vector(subviews()))
        if (subview->tag() == kBadgeTag)
            subview->removeFromSuperview();
    if (value <= 0)
        return;

    const std::string text = value < 100 ? std::to_string(value) : "99+";
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(12);
    style.constraint = CGSizeMake(40, 15);
    // With the minimum of 10 the badge is 15 wide and 15 high, so a corner radius of 7.5 makes a
    // single digit's badge a circle.
    const CGFloat width = std::max<CGFloat>(TextLayout::measure(text, style).width, 10);

    auto badge = std::make_shared<UIView>(CGRectMake(bounds().size.width - 7, -6, width + 5, 15));
    badge->setBackgroundColor(UIColor::redColor());
    badge->layer().setCornerRadius(7.5);
    badge->setTag(kBadgeTag);

    auto label = std::make_shared<UILabel>(badge->bounds());
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(11));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(text);
    badge->addSubview(label);
    addSubview(badge);
}
