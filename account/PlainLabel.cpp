/*
 * Creates and styles a label but adds it to no view, so placing it in a parent is left to the
 * caller.
 */
#include "account/PlainLabel.h"

using namespace lumora;

std::shared_ptr<UILabel> plainLabel(const CGRect& frame, const std::string& text, CGFloat fontSize, UIColor colour,
                                    NSTextAlignment alignment)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}
