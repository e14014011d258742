/*
 * Turns one finger's moves into the states of a pan. Translation is never stored: it is the
 * current location less m_origin, which the touch down sets and setTranslation shifts. Moves feed
 * m_velocity in every state, so the speed also covers the stretch before the pan began.
 */
#include "platform/ui/UIPanGestureRecognizer.h"

#include <cmath>

namespace lumora {

CGPoint UIPanGestureRecognizer::translationInView(const UIView*) const
{
    CGPoint now = locationInView(nullptr);
    return {now.x - m_origin.x, now.y - m_origin.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView*)
{
    CGPoint now = locationInView(nullptr);
    // Places the origin so that reading the translation now gives back the value set: with the
    // finger at x 100 and a translation of 20, the origin is 80.
    m_origin = {now.x - translation.x, now.y - translation.y};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touches, event);
    m_origin = locationInView(nullptr);
    m_velocity.start(m_origin);
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    m_velocity.sample(locationInView(nullptr));
    if (state() == UIGestureRecognizerStatePossible) {
        CGPoint t = translationInView(nullptr);
        // A move of (6, 8) is exactly 10 points and begins the pan.
        if (std::hypot(t.x, t.y) >= kMinimumDistance)
            setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::reset()
{
    UIGestureRecognizer::reset();
    m_velocity = {};
}

} // namespace lumora
