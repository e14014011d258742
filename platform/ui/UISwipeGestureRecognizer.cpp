/*
 * Reduces a touch's translation to at most one direction and recognizes the swipe as soon as that
 * direction is among the accepted ones.
 */
#include "platform/ui/UISwipeGestureRecognizer.h"

#include <cmath>

namespace lumora {

unsigned UISwipeGestureRecognizer::swiped() const
{
    CGPoint t = translation();
    // "Mostly along": the other axis moved less than half as far.
    if (std::fabs(t.x) >= kMinimumDistance && std::fabs(t.y) < std::fabs(t.x) / 2)
        return t.x > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft;
    // A move of (20, 60) is down, since 20 is less than 30; (40, 60) is too slanted and gives 0.
    if (std::fabs(t.y) >= kMinimumDistance && std::fabs(t.x) < std::fabs(t.y) / 2)
        return t.y > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp;
    return 0;
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible && (swiped() & m_direction))
        setState(UIGestureRecognizerStateRecognized);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // The lift gets a last check before the gesture fails.
    touchesMoved(touches, event);
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

} // namespace lumora
