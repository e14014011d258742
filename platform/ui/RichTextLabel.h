#pragma once
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/UIView.h"

#include <string>
#include <vector>

namespace lumora {

// A label of rich-text markup (see parseRichTextMarkup): the paragraphs wrap at the label's
// width, top-aligned, and the label tells the height they need. Markup it cannot read is
// shown as plain text; nothing a text holds makes it fail.
class RichTextLabel : public UIView {
public:
    RichTextLabel() : RichTextLabel(CGRectZero) {}
    explicit RichTextLabel(const CGRect& frame);

    const std::string& text() const { return m_markup; }
    void setText(const std::string& markup);
    // The style of text outside any <font>: 15-point black unless set.
    const RichTextStyle& baseStyle() const { return m_base; }
    void setBaseStyle(const RichTextStyle& style);

    const std::vector<RichTextParagraph>& paragraphs() const { return m_paragraphs; }
    std::string plainText() const { return richTextPlainText(m_paragraphs); }
    // The label's width and the height its paragraphs need at that width.
    CGSize optimumSize() const;

    // The height, whole points, that the markup needs at the width.
    static CGFloat heightForMarkup(const std::string& markup, CGFloat width, const RichTextStyle& base = {});

    void drawRect(const CGRect& rect) override;

private:
    std::string m_markup;
    RichTextStyle m_base;
    std::vector<RichTextParagraph> m_paragraphs;
};

} // namespace lumora
