/*
 * Judges a tap by how far the finger strays, failing early on movement and settling the rest when
 * it lifts.
 */
#include "platform/ui/UITapGestureRecognizer.h"

#include "platform/ui/UITouch.h"

#include <cmath>

namespace lumora {

void UITapGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    CGPoint t = translation();
    if (state() == UIGestureRecognizerStatePossible && std::hypot(t.x, t.y) > kAllowableMovement)
        setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (state() != UIGestureRecognizerStatePossible || touches.empty())
        return;
    CGPoint t = translation();
    // Exactly 10 points still passes, as with 6 across and 8 down. The tap count must match
    // exactly.
    bool still = std::hypot(t.x, t.y) <= kAllowableMovement;
    setState(still && touches.front()->tapCount() == m_taps ? UIGestureRecognizerStateRecognized
                                                           : UIGestureRecognizerStateFailed);
}

} // namespace lumora
