/*
 * Builds a spinner with a text beside it inside a container and, through the handles that addTo
 * returns, can later change the text and centre the pair, using a width measured in the label's
 * own font.
 */
#include "shell/ui/LoadingIndicator.h"

#include "platform/ui/TextLayout.h"

using namespace lumora;

LoadingIndicator LoadingIndicator::addTo(UIView& container, const CGRect& spinnerFrame, const CGRect& labelFrame,
                                         const std::string& text, UIActivityIndicatorViewStyle style)
{
    LoadingIndicator l;
    l.spinner = std::make_shared<UIActivityIndicatorView>(style);
    l.spinner->setFrame(spinnerFrame);
    container.addSubview(l.spinner);

    l.label = std::make_shared<UILabel>(labelFrame);
    l.label->setTextColor(UIColor::rgb255(85, 85, 85));
    l.label->setFont(UIFont::systemFontOfSize(14));
    l.label->setBackgroundColor(UIColor::clearColor());
    l.label->setTextAlignment(NSTextAlignmentLeft);
    l.label->setText(text);
    container.addSubview(l.label);
    return l;
}

// Has to use the font that addTo sets, or centre would misplace the pair.
CGFloat LoadingIndicator::textWidth(const std::string& text)
{
    if (text.empty())
        return 0;
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(14);
    style.constraint = CGSizeMake(300, 30);
    style.lineBreakMode = NSLineBreakByWordWrapping;
    return TextLayout::measure(text, style).width;
}

void LoadingIndicator::centre(CGFloat width, const std::string& text) const
{
    label->setText(text);
    const CGFloat w = textWidth(text);
    // 30 is the 20-point spinner plus a gap of 10: at width 320 and a text 90 wide, x is 100, the
    // label runs from 130 to 220 and 100 stays free on both sides.
    const CGFloat x = (width - 30 - w) * 0.5;
    spinner->setFrame(CGRectMake(x, spinner->frame().origin.y, 20, 20));
    label->setFrame(CGRectMake(x + 30, label->frame().origin.y, w, 20));
}
