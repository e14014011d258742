#pragma once
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITextFieldDelegate.h"

#include <memory>
#include <string>

namespace lumora {

inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

enum UITextBorderStyle { UITextBorderStyleNone = 0, UITextBorderStyleLine, UITextBorderStyleBezel, UITextBorderStyleRoundedRect };
enum UIKeyboardType { UIKeyboardTypeDefault = 0, UIKeyboardTypeNumberPad = 4, UIKeyboardTypePhonePad = 5, UIKeyboardTypeEmailAddress = 7 };
enum UIReturnKeyType { UIReturnKeyDefault = 0, UIReturnKeyGo, UIReturnKeyNext = 4, UIReturnKeySearch = 6, UIReturnKeySend = 7, UIReturnKeyDone = 9 };

enum UITextFieldEvents : unsigned {
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
};

// One line of editable text. A tap makes it the first responder, which brings up the keyboard;
// typed text goes in at the end, through the delegate's change check; a secure field is emptied
// when editing begins on it with text in it. The keyboard type and return key are kept for the
// screens that set them; the stand-in keyboard types anything.
class UITextField : public UIControl {
public:
    UITextField() : UITextField(CGRectZero) {}
    explicit UITextField(const CGRect& frame);

    const std::string& text() const { return m_editing.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    UIFont font() const { return m_font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(UIColor color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    // A picture stretched over the field in place of its border style's drawing; the text keeps
    // the inset it has within a border.
    const std::shared_ptr<UIImage>& background() const { return m_background; }
    void setBackground(std::shared_ptr<UIImage> image);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type) { m_keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isEditing() const { return isFirstResponder(); }

    // The keyboard's keys, while this field is the first responder.
    void insertText(const std::string& text);
    void deleteBackward();
    void pressReturn();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(const CGRect& rect) override;

protected:
    bool usesKeyboard() const override { return true; }

private:
    TextEditing::ShouldChange shouldChange();
    void textDidChange();
    std::string shownText() const;

    TextEditing m_editing;
    std::string m_placeholder;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignmentLeft;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    std::shared_ptr<UIImage> m_background;
    bool m_secure = false;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    TextLayout m_layout;
};

} // namespace lumora
