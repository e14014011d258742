#include "platform/ui/UITextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIGraphics.h"

namespace lumora {

namespace {
constexpr CGFloat kInset = 8;  // text to the view's edges
}

UITextView::UITextView(const CGRect& frame) : UIView(frame) {}

void UITextView::setText(const std::string& text)
{
    m_editing.setText(text);
    setNeedsDisplay();
}

void UITextView::setFont(const UIFont& font)
{
    m_font = font;
    setNeedsDisplay();
}

void UITextView::setTextColor(UIColor color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    auto d = delegate();
    if (!canBecomeFirstResponder() || (d && !d->textViewShouldBeginEditing(this)))
        return false;
    if (!UIView::becomeFirstResponder())
        return false;
    if (auto d = delegate())
        d->textViewDidBeginEditing(this);
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(this))
        return false;
    UIView::resignFirstResponder();
    if (auto d = delegate())
        d->textViewDidEndEditing(this);
    return true;
}

// The tap ends here rather than going up the responder chain: it was meant for the text.
void UITextView::touchesEnded(const UITouchSet&, UIEvent*)
{
    becomeFirstResponder();
}

TextEditing::ShouldChange UITextView::shouldChange()
{
    return [this](NSRange range, const std::string& replacement) {
        auto d = delegate();
        return !d || d->textViewShouldChangeTextInRangeReplacementText(this, range, replacement);
    };
}

void UITextView::textDidChange()
{
    setNeedsDisplay();
    if (auto d = delegate())
        d->textViewDidChange(this);
    NotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, this);
}

void UITextView::insertText(const std::string& text)
{
    if (isFirstResponder() && m_editing.insertText(text, shouldChange()))
        textDidChange();
}

void UITextView::deleteBackward()
{
    if (isFirstResponder() && m_editing.deleteBackward(shouldChange()))
        textDidChange();
}

void UITextView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    CGRect area = bounds().insetBy(kInset, kInset);
    m_layout.update(m_editing.text(), {m_font, {area.width(), 0}, 0, NSLineBreakByWordWrapping, m_alignment});
    m_layout.draw(cr, area.origin, m_textColor);
}

} // namespace lumora
