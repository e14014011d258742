/*
 * Shows and edits wrapped text inside a scroll view. The text and selection live in m_editing and
 * the wrapped lines in m_layout; updateContentSize feeds the first into the second and sets the
 * scrollable size from the result. Keys typed while the view is first responder pass through
 * m_editing with the delegate's check, and textDidChange follows when the edit went through.
 * setText takes a shorter path, without the delegate calls or the notification.
 */
#include "platform/ui/UITextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIGraphics.h"

#include <algorithm>

namespace lumora {

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame)
{
    updateContentSize();
}

void UITextView::setText(const std::string& text)
{
    m_editing.setText(text);
    updateContentSize();
    setNeedsDisplay();
}

void UITextView::setFont(const UIFont& font)
{
    m_font = font;
    updateContentSize();
    setNeedsDisplay();
}

void UITextView::setTextContainerInset(UIEdgeInsets insets)
{
    m_textInset = insets;
    updateContentSize();
    setNeedsDisplay();
}

void UITextView::updateContentSize()
{
    const CGFloat width = bounds().width();
    // Insets wider than the view would give a negative width, so it stops at 0. A 320 point view
    // with insets of 8 leaves 304 for the text.
    const CGFloat textWidth = std::max<CGFloat>(0, width - m_textInset.left - m_textInset.right);
    m_layout.update(m_editing.text(), {m_font, {textWidth, 0}, 0, NSLineBreakByWordWrapping, m_alignment});
    // Empty text still gets the height of one line, measured from a space.
    const CGFloat textHeight = std::max(m_layout.size().height, TextLayout::measure(" ", {m_font}).height);
    setContentSize({width, textHeight + m_textInset.top + m_textInset.bottom});
}

void UITextView::layoutSubviews()
{
    updateContentSize();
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
    // The delegate is held weakly and may have changed during the calls above, so it is fetched
    // again.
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
void UITextView::touchTapped(CGPoint)
{
    becomeFirstResponder();
}

TextEditing::ShouldChange UITextView::shouldChange()
{
    // The function captures this view, so it must not outlive it.
    return [this](NSRange range, const std::string& replacement) {
        auto d = delegate();
        return !d || d->textViewShouldChangeTextInRangeReplacementText(this, range, replacement);
    };
}

void UITextView::textDidChange()
{
    updateContentSize();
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
    // setTextAlignment only marks the view for display, so this is where a new alignment reaches
    // the layout.
    updateContentSize();
    m_layout.draw(cr, {m_textInset.left, m_textInset.top}, m_textColor);
}

} // namespace lumora
