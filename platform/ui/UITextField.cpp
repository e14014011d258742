/*
 * Edits and draws one line of text. Keys act only while the field is first responder: they go to
 * m_editing together with the delegate's check, and a change that is accepted runs textDidChange,
 * which redraws and tells the listeners. Gaining and losing first responder status is put to the
 * delegate first and announced afterwards.
 */
#include "platform/ui/UITextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UITouch.h"

#include <cairo.h>

namespace lumora {

namespace {
constexpr CGFloat kTextInset = 7;  // text to the rounded border
}

UITextField::UITextField(const CGRect& frame) : UIControl(frame) {}

// Text set from code skips the delegate's check and sends no change event or notification.
void UITextField::setText(const std::string& text)
{
    m_editing.setText(text);
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void UITextField::setFont(const UIFont& font)
{
    m_font = font;
    setNeedsDisplay();
}

void UITextField::setTextColor(UIColor color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void UITextField::setBackground(std::shared_ptr<UIImage> image)
{
    m_background = std::move(image);
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

// A field already being edited answers true without repeating the events. The delegate's veto
// comes before the base class acts, so a refusal changes nothing.
bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    auto d = delegate();
    if (!canBecomeFirstResponder() || (d && !d->textFieldShouldBeginEditing(this)))
        return false;
    if (!UIControl::becomeFirstResponder())
        return false;
    // A hidden text can't be corrected where it went wrong, so a password is edited whole: the
    // first key replaces it (typing again after a refused login must not add to the old one),
    // while a remembered one that is only tapped stays.
    if (m_secure)
        m_editing.setSelectedRange({0, utf16Length(m_editing.text())});
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    // Fetched anew, since the actions just sent may have changed the delegate.
    if (auto d = delegate())
        d->textFieldDidBeginEditing(this);
    return true;
}

// Succeeds at once when there is nothing to give up. Otherwise the delegate may refuse, and the
// field then stays first responder.
bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(this))
        return false;
    UIControl::resignFirstResponder();
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    if (auto d = delegate())
        d->textFieldDidEndEditing(this);
    return true;
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIControl::touchesEnded(touches, event);
    if (isTouchInside())
        becomeFirstResponder();
}

TextEditing::ShouldChange UITextField::shouldChange()
{
    // The delegate is looked up at each check, and without one every change is allowed. The
    // closure captures this, so it must not outlive the field.
    return [this](NSRange range, const std::string& replacement) {
        auto d = delegate();
        return !d || d->textFieldShouldChangeCharactersInRangeReplacementString(this, range, replacement);
    };
}

void UITextField::textDidChange()
{
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text)
{
    if (isFirstResponder() && m_editing.insertText(text, shouldChange()))
        textDidChange();
}

void UITextField::deleteBackward()
{
    if (isFirstResponder() && m_editing.deleteBackward(shouldChange()))
        textDidChange();
}

void UITextField::pressReturn()
{
    if (!isFirstResponder())
        return;
    // Keeps the field alive while the delegate answers, as it may remove the field in response.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(this))
        return;
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
}

std::string UITextField::shownText() const
{
    if (!m_secure)
        return m_editing.text();
    std::string dots;
    const std::string& text = m_editing.text();
    // Steps by whole encoded characters, so "é" stored as two bytes gives one dot instead of two.
    for (size_t at = 0; at < text.size(); at += decodeUtf8At(text, at).bytes)
        dots += "●";
    return dots;
}

void UITextField::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr)
        return;
    CGRect b = bounds();
    if (m_background) {
        m_background->drawInRect(b);
    } else if (m_borderStyle != UITextBorderStyleNone) {
        // The half-point inset keeps the one-point stroke inside the bounds: centred on 0.5, it
        // covers 0 to 1.
        addRoundedRect(cr, b.insetBy(0.5, 0.5), m_borderStyle == UITextBorderStyleRoundedRect ? 5 : 0);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Filling with preserve keeps the path for the stroke that follows.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    bool empty = m_editing.text().empty();
    const bool framed = m_background || m_borderStyle != UITextBorderStyleNone;
    CGRect area = framed ? b.insetBy(kTextInset, 0) : b;
    // The placeholder is shown readable even in a secure field, since only the real text goes
    // through shownText.
    m_layout.update(empty ? m_placeholder : shownText(), {m_font, area.size, 1, NSLineBreakByClipping, m_alignment});
    // Centres the line vertically: 20 points of text in a 30-point field start at 5.
    CGFloat y = area.origin.y + (area.height() - m_layout.size().height) / 2;
    m_layout.draw(cr, {area.origin.x, y}, empty ? UIColor::colorWithWhite(0.7, 1) : m_textColor);
}

} // namespace lumora
