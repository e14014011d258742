#pragma once
#include "platform/ui/GrowingTextViewDelegate.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

#include <memory>
#include <string>

namespace lumora {

// A text input that grows and shrinks with its text, a line at a time, between its minimum and
// maximum number of lines; past the maximum its inner text view scrolls to keep the last line in
// view. The height it is given (at creation or when the minimum changes) is its height at the
// minimum, the text's inset in the inner view shrinking to fit those lines; each further line
// adds a line's height. The view keeps its top and tells its weak delegate the new height before
// and after it changes. The inner text view lies inside the content inset.
class GrowingTextView : public UIView {
public:
    explicit GrowingTextView(const CGRect& frame);

    std::shared_ptr<UITextView> internalTextView() const { return m_textView; }
    std::shared_ptr<GrowingTextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GrowingTextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::string& text() const { return m_textView->text(); }
    void setText(const std::string& text);
    void clearText() { setText(""); }
    bool hasText() const { return !text().empty(); }
    UIFont font() const { return m_textView->font(); }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textView->textColor(); }
    void setTextColor(UIColor color) { m_textView->setTextColor(color); }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets insets);
    int minNumberOfLines() const { return m_minLines; }
    void setMinNumberOfLines(int lines);
    int maxNumberOfLines() const { return m_maxLines; }
    void setMaxNumberOfLines(int lines);

    bool becomeFirstResponder() override { return m_textView->becomeFirstResponder(); }
    bool resignFirstResponder() override { return m_textView->resignFirstResponder(); }
    bool isEditing() const { return m_textView->isFirstResponder(); }

    // The inner text view's text changed: fit the height to it.
    void textViewDidChange(UITextView* textView);
    void layoutSubviews() override;

private:
    class InnerDelegate;

    CGFloat lineHeight() const;
    // Fits the minimum lines into the inner view at the minimum height.
    void fitTextInset();
    void refreshHeight();

    std::shared_ptr<UITextView> m_textView;
    std::shared_ptr<InnerDelegate> m_innerDelegate;
    std::weak_ptr<GrowingTextViewDelegate> m_delegate;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    UIEdgeInsets m_contentInset;
    int m_minLines = 1;
    int m_maxLines = 3;
    CGFloat m_minimumHeight;
};

} // namespace lumora
