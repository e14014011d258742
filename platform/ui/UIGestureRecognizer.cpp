#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/UITouch.h"

namespace lumora {

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    return m_touch ? m_touch->locationInView(view) : CGPoint{};
}

CGPoint UIGestureRecognizer::translation() const
{
    CGPoint now = locationInView(nullptr);
    return {now.x - m_start.x, now.y - m_start.y};
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (touches.empty())
        return;
    m_touch = touches.front();
    m_start = m_touch->locationInView(nullptr);
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (hasRecognized() && m_state != UIGestureRecognizerStateEnded)
        setState(UIGestureRecognizerStateCancelled);
    else if (m_state == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::reset()
{
    m_state = UIGestureRecognizerStatePossible;
    m_touch.reset();
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    bool beginning = m_state == UIGestureRecognizerStatePossible &&
                     (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded);
    if (beginning) {
        if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(this))
            state = UIGestureRecognizerStateFailed;
    }
    m_state = state;
    if (hasRecognized() && m_cancelsTouchesInView && m_touch)
        m_touch->takeFromView();
    if (state != UIGestureRecognizerStateFailed && state != UIGestureRecognizerStatePossible) {
        auto keep = shared_from_this();
        m_actions.send(this, 1);
    }
}

} // namespace lumora
