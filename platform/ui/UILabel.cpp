/*
 * Keeps a text with its style and lays it out for measuring or drawing. The setters only store and
 * ask for a redraw; the width and height limits are filled in on a copy of the style, so m_style
 * holds just the label's own settings.
 */
#include "platform/ui/UILabel.h"

#include "platform/ui/UIGraphics.h"

namespace lumora {

UILabel::UILabel(const CGRect& frame) : UIView(frame)
{
    setUserInteractionEnabled(false);
    m_style.font = UIFont::systemFontOfSize(17);
    m_style.numberOfLines = 1;
    m_style.lineBreakMode = NSLineBreakByTruncatingTail;
}

void UILabel::setText(const std::string& text)
{
    m_text = text;
    setNeedsDisplay();
}

void UILabel::setFont(const UIFont& font)
{
    m_style.font = font;
    setNeedsDisplay();
}

void UILabel::setTextColor(UIColor color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(UIColor color)
{
    m_highlightedTextColor = color;
    // Black is the stored default, so this flag tells a chosen colour from none; without it a
    // highlighted label keeps its normal colour.
    m_hasHighlightedColor = true;
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    m_style.alignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines)
{
    // Negative counts become 0, which sizeThatFits() treats as several lines.
    m_style.numberOfLines = std::max(lines, 0);
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    m_style.lineBreakMode = mode;
    setNeedsDisplay();
}

void UILabel::setUnderlined(bool underlined)
{
    m_style.underline = underlined;
    setNeedsDisplay();
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    TextLayout::Style style = m_style;
    // A width of 0 sets no limit: one line measures its full length, while 3 lines offered 100
    // points wrap at 100.
    style.constraint = {m_style.numberOfLines == 1 ? 0 : size.width, 0};
    return TextLayout::measure(m_text, style);
}

CGFloat UILabel::widthLeavingNoLoneCharacter(CGFloat width) const
{
    // A single line does not wrap, so there is no last line to mend.
    if (m_style.numberOfLines == 1)
        return width;
    TextLayout::Style style = m_style;
    style.constraint = {width, 0};
    return TextLayout::widthLeavingNoLoneCharacter(m_text, style);
}

void UILabel::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || m_text.empty())
        return;
    CGRect b = bounds();
    TextLayout::Style style = m_style;
    style.constraint = b.size;
    m_layout.update(m_text, style);
    // Centres the laid-out text: 20 points of text in bounds 44 high start 12 below the top.
    CGFloat y = b.origin.y + (b.height() - m_layout.size().height) / 2;
    m_layout.draw(cr, {b.origin.x, y}, m_highlighted && m_hasHighlightedColor ? m_highlightedTextColor : m_textColor);
}

} // namespace lumora
