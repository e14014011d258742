#pragma once
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIView.h"

#include <string>

namespace lumora {

// One or more lines of text, centred vertically in the bounds as the phone draws labels.
class UILabel : public UIView {
public:
    UILabel() : UILabel(CGRectZero) {}
    explicit UILabel(const CGRect& frame);

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    UIFont font() const { return m_style.font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(UIColor color);
    UIColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(UIColor color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    NSTextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    // A single line under the whole text, in the text's colour.
    bool isUnderlined() const { return m_style.underline; }
    void setUnderlined(bool underlined);

    // The text's size for the label's line settings: one line is as long as the text, several
    // lines wrap at `size.width`.
    CGSize sizeThatFits(CGSize size) const override;
    // The width, at most `width`, that several lines wrap at without leaving the last character
    // alone on a line of its own.
    CGFloat widthLeavingNoLoneCharacter(CGFloat width) const;
    void drawRect(const CGRect& rect) override;

private:
    std::string m_text;
    TextLayout::Style m_style;
    UIColor m_textColor = UIColor::blackColor();
    UIColor m_highlightedTextColor = UIColor::blackColor();
    bool m_highlighted = false;
    bool m_hasHighlightedColor = false;
    TextLayout m_layout;
};

} // namespace lumora
