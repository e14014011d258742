/*
 * Sizes a text input to its line count. Edits reach the inner delegate, which hands them to the
 * growing view; that view measures the text, changes its own frame between two delegate calls and
 * then sets the inner view's scrolling. The same height pass follows a new text, font or line
 * limit. The text inset feeds the line count, so it is fitted before the height wherever both
 * change.
 */
#include "platform/ui/GrowingTextView.h"

#include <algorithm>
#include <cmath>

namespace lumora {

// The inner text view's delegate, passing its news on to the growing view and its delegate.
class GrowingTextView::InnerDelegate : public UITextViewDelegate {
public:
    explicit InnerDelegate(GrowingTextView& owner) : m_owner(owner) {}

    bool textViewShouldBeginEditing(UITextView*) override
    {
        auto d = m_owner.delegate();
        // Without a delegate, editing is allowed.
        return !d || d->growingTextViewShouldBeginEditing(&m_owner);
    }
    void textViewDidBeginEditing(UITextView*) override
    {
        if (auto d = m_owner.delegate())
            d->growingTextViewDidBeginEditing(&m_owner);
    }
    void textViewDidEndEditing(UITextView*) override
    {
        if (auto d = m_owner.delegate())
            d->growingTextViewDidEndEditing(&m_owner);
    }
    // With a delegate the return key is its to handle, never a line break.
    bool textViewShouldChangeTextInRangeReplacementText(UITextView*, NSRange, const std::string& text) override
    {
        auto d = m_owner.delegate();
        // Only a lone line break counts as the return key; longer text containing one passes.
        if (text != "\n" || !d)
            return true;
        if (d->growingTextViewShouldReturn(&m_owner))
            m_owner.resignFirstResponder();
        return false;
    }
    void textViewDidChange(UITextView* textView) override { m_owner.textViewDidChange(textView); }

private:
    GrowingTextView& m_owner;
};

GrowingTextView::GrowingTextView(const CGRect& frame)
    : UIView(frame), m_textView(std::make_shared<UITextView>(bounds())),
      m_innerDelegate(std::make_shared<InnerDelegate>(*this)), m_minimumHeight(frame.height())
{
    m_textView->setScrollEnabled(false);
    m_textView->setDelegate(m_innerDelegate);
    m_textView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_textView);
    fitTextInset();
}

void GrowingTextView::setText(const std::string& text)
{
    m_textView->setText(text);
    refreshHeight();
}

void GrowingTextView::setFont(const UIFont& font)
{
    m_textView->setFont(font);
    fitTextInset();
    refreshHeight();
}

void GrowingTextView::setContentInset(UIEdgeInsets insets)
{
    m_contentInset = insets;
    setNeedsLayout();
    layoutIfNeeded();
    fitTextInset();
}

void GrowingTextView::setMinNumberOfLines(int lines)
{
    m_minLines = std::max(1, lines);
    // A minimum above the maximum lifts it: 5 with a maximum of 3 makes both 5, which keeps the
    // limits of the clamp in refreshHeight in order.
    m_maxLines = std::max(m_maxLines, m_minLines);
    m_minimumHeight = frame().height();
    fitTextInset();
    refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int lines)
{
    m_maxLines = std::max(m_minLines, lines);
    refreshHeight();
}

void GrowingTextView::layoutSubviews()
{
    m_textView->setFrame(UIEdgeInsetsInsetRect(bounds(), m_contentInset));
}

void GrowingTextView::textViewDidChange(UITextView*)
{
    // The height comes first, so the delegate finds the fitted frame in its change call.
    refreshHeight();
    if (auto d = delegate())
        d->growingTextViewDidChange(this);
}

CGFloat GrowingTextView::lineHeight() const
{
    return TextLayout::measure(" ", {m_textView->font()}).height;
}

void GrowingTextView::fitTextInset()
{
    const CGFloat inner = m_minimumHeight - m_contentInset.top - m_contentInset.bottom;
    UIEdgeInsets inset = m_textView->textContainerInset();
    // Spare height is halved above and below the text: 30 points for one 20-point line gives 5
    // each, and 8 is the most.
    inset.top = inset.bottom = std::clamp<CGFloat>((inner - m_minLines * lineHeight()) / 2, 0, 8);
    m_textView->setTextContainerInset(inset);
}

void GrowingTextView::refreshHeight()
{
    const CGFloat line = lineHeight();
    const UIEdgeInsets inset = m_textView->textContainerInset();
    const CGFloat textHeight = m_textView->contentSize().height - inset.top - inset.bottom;
    // Rounding absorbs small measuring differences: 59 points at 20 a line is 2.95, so 3 lines. A
    // zero line height counts as one line, which avoids dividing by it.
    const int lines = line > 0 ? std::max(1, static_cast<int>(std::lround(textHeight / line))) : 1;
    const int shown = std::clamp(lines, m_minLines, m_maxLines);
    // With a minimum of 1, a maximum of 3, a base of 36 and 20-point lines, five lines give 36 + 2
    // * 20 = 76.
    const CGFloat height = m_minimumHeight + (shown - m_minLines) * line;
    // A delegate call below may drop the last outside reference; this one keeps a shared view
    // alive to the end.
    auto keep = weak_from_this().lock();
    if (height != frame().height()) {
        if (auto d = delegate())
            d->growingTextViewWillChangeHeight(this, height);
        CGRect f = frame();
        setFrame({f.origin, {f.width(), height}});
        // Lays the inner view out now, because the scroll offset below needs its new bounds.
        layoutIfNeeded();
        if (auto d = delegate())
            d->growingTextViewDidChangeHeight(this, height);
    }
    // Past the maximum the inner view scrolls, showing the last line.
    const bool overflows = lines > m_maxLines;
    m_textView->setScrollEnabled(overflows);
    const CGFloat bottom = m_textView->contentSize().height - m_textView->bounds().height();
    m_textView->setContentOffset({0, overflows ? std::max<CGFloat>(0, bottom) : 0});
}

} // namespace lumora
