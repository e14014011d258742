/*
 * Tracks the single first responder and shows or hides the keyboard as it changes. The touch
 * handlers pass each event up the nextResponder chain, where it is dropped once there is no next
 * one.
 */
#include "platform/ui/UIResponder.h"

#include "platform/ui/UIKeyboard.h"

namespace lumora {

UIResponder::~UIResponder()
{
    // Only a responder that takes keyboard input can have brought the keyboard up.
    if (s_firstResponder == this) {
        // Cleared directly, because overrides of resignFirstResponder and usesKeyboard can no
        // longer be reached from the base destructor.
        s_firstResponder = nullptr;
        UIKeyboard::hide();
    }
}

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (s_firstResponder) {
        // When the new responder also wants the keyboard, the flag keeps the old one from hiding
        // it as it resigns. If the old one refuses, it stays first and the new one gets nothing.
        s_handingOver = usesKeyboard();
        bool resigned = s_firstResponder->resignFirstResponder();
        s_handingOver = false;
        if (!resigned)
            return false;
    }
    s_firstResponder = this;
    if (usesKeyboard())
        UIKeyboard::show();
    return true;
}

bool UIResponder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    s_firstResponder = nullptr;
    if (usesKeyboard() && !s_handingOver)
        UIKeyboard::hide();
    return true;
}

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

} // namespace lumora
