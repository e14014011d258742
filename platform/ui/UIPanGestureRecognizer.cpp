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
    m_origin = {now.x - translation.x, now.y - translation.y};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UIGestureRecognizer::touchesBegan(touches, event);
    m_origin = m_lastLocation = locationInView(nullptr);
    m_lastTime = Clock::now();
    m_velocity = {};
}

void UIPanGestureRecognizer::sample()
{
    CGPoint now = locationInView(nullptr);
    Clock::TimePoint time = Clock::now();
    double elapsed = std::chrono::duration<double>(time - m_lastTime).count();
    if (elapsed > 0)
        m_velocity = {(now.x - m_lastLocation.x) / elapsed, (now.y - m_lastLocation.y) / elapsed};
    m_lastLocation = now;
    m_lastTime = time;
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    sample();
    if (state() == UIGestureRecognizerStatePossible) {
        CGPoint t = translationInView(nullptr);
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
