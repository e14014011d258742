#pragma once
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextViewDelegate.h"

#include <memory>
#include <string>

namespace lumora {

inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// Several lines of text, wrapped to the view's width and scrolled when they are taller than
// the view. When editable, a tap makes it the first responder, which brings up the keyboard;
// typed text replaces the selection, through the delegate's change check, as in a text field.
class UITextView : public UIScrollView {
public:

    UITextView() : UITextView(CGRectZero) {}
    explicit UITextView(const CGRect& frame);

    const std::string& text() const { return m_editing.text(); }
    void setText(const std::string& text);
    UIFont font() const { return m_font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(UIColor color);
    // Between the text and the edges of the content; 8 points on every side unless set.
    UIEdgeInsets textContainerInset() const { return m_textInset; }
    void setTextContainerInset(UIEdgeInsets insets);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    // In UTF-16 units.
    NSRange selectedRange() const { return m_editing.selectedRange(); }
    void setSelectedRange(NSRange range) { m_editing.setSelectedRange(range); }
    std::shared_ptr<UITextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The keyboard's keys, while this view is the first responder.
    void insertText(const std::string& text);
    void deleteBackward();

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;

    // The keyboard's return key; pressing it types "\n" whatever its kind.
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }

protected:
    bool usesKeyboard() const override { return true; }
    void touchTapped(CGPoint point) override;

private:
    // The content is the text's height (a line at least) with the insets, as wide as the view.
    void updateContentSize();
    TextEditing::ShouldChange shouldChange();
    void textDidChange();

    TextEditing m_editing;
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignmentLeft;
    UIEdgeInsets m_textInset{8, 8, 8, 8};
    bool m_editable = true;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    std::weak_ptr<UITextViewDelegate> m_delegate;
    TextLayout m_layout;
};

} // namespace lumora
