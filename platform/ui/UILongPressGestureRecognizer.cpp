/*
 * Recognises a finger held down long enough without straying. The first touch schedules a delayed
 * call that begins the press; moving too far, lifting or a reset cancels that call.
 */
#include "platform/ui/UILongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace lumora {

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touches, event);
    // The call may come after the recognizer is gone, so members are touched only once the lock
    // succeeds.
    std::weak_ptr<UIGestureRecognizer> weak = shared_from_this();
    RunLoop::main().performAfter(seconds(m_minimum), this, "pressed", [this, weak] {
        if (auto self = weak.lock(); self && state() == UIGestureRecognizerStatePossible)
            setState(UIGestureRecognizerStateBegan);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    CGPoint t = translation();
    // Straight-line distance counts, so a move of 6 and 8 is 10. Once the press has begun, moves
    // of any length report a change.
    if (state() == UIGestureRecognizerStatePossible && std::hypot(t.x, t.y) > kAllowableMovement) {
        RunLoop::main().cancelPerforms(this);
        setState(UIGestureRecognizerStateFailed);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    RunLoop::main().cancelPerforms(this);
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UILongPressGestureRecognizer::reset()
{
    // A leftover call that found the state possible again would begin a press with no finger down.
    RunLoop::main().cancelPerforms(this);
    UIGestureRecognizer::reset();
}

} // namespace lumora
