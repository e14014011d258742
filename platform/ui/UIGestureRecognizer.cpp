/*
 * Runs the state machine shared by gesture recognizers. touchesBegan takes the first touch and its
 * starting point, and setState decides whether a gesture may begin, takes the touch from the view
 * and calls the targets. Recognizers on one touch compete through claimTouch, and reset returns to
 * Possible for the next gesture.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/UITouch.h"

namespace lumora {

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    return m_touch ? m_touch->locationInView(view) : CGPoint{};
}

std::shared_ptr<UIView> UIGestureRecognizer::touchedView() const
{
    return m_touch ? m_touch->view() : nullptr;
}

CGPoint UIGestureRecognizer::translation() const
{
    // Both points are in window coordinates, so moving the view during the gesture does not alter
    // the result. Needs a held touch, as locationInView gives the zero point without one.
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
    // A gesture under way becomes Cancelled and its targets hear it; one still waiting fails
    // silently; one that has Ended keeps its state.
    if (hasRecognized() && m_state != UIGestureRecognizerStateEnded)
        setState(UIGestureRecognizerStateCancelled);
    else if (m_state == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::reset()
{
    // Set directly, not through setState, so no delegate or target is called.
    m_state = UIGestureRecognizerStatePossible;
    m_touch.reset();
}

bool UIGestureRecognizer::recognizesSimultaneouslyWith(UIGestureRecognizer& other)
{
    auto mine = delegate();
    auto theirs = other.delegate();
    // One yes is enough. Each delegate gets its own recognizer as the first argument.
    return (mine && mine->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(this, &other)) ||
           (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(&other, this));
}

// A gesture in progress on the same touch keeps this one from beginning; otherwise this one
// begins and the others still waiting fail, unless a delegate lets them recognize together.
bool UIGestureRecognizer::claimTouch()
{
    if (!m_touch)
        return true;
    // Collected first and failed only after the loop, because a later recognizer may already be in
    // progress and refuse the claim; the waiting ones must then stay Possible.
    std::vector<UIGestureRecognizer*> waiting;
    for (auto& other : m_touch->gestureRecognizers()) {
        if (other.get() == this || recognizesSimultaneouslyWith(*other))
            continue;
        if (other->m_state == UIGestureRecognizerStateBegan || other->m_state == UIGestureRecognizerStateChanged)
            return false;
        if (other->m_state == UIGestureRecognizerStatePossible)
            waiting.push_back(other.get());
    }
    for (auto* other : waiting)
        other->m_state = UIGestureRecognizerStateFailed;
    return true;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    // Only leaving Possible for Began or Ended needs permission; a move from Began to Changed is
    // not asked about again.
    bool beginning = m_state == UIGestureRecognizerStatePossible &&
                     (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded);
    if (beginning) {
        // The delegate is asked before the claim, so its refusal leaves the competing recognizers
        // waiting.
        if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(this))
            state = UIGestureRecognizerStateFailed;
        else if (!claimTouch())
            state = UIGestureRecognizerStateFailed;
    }
    m_state = state;
    if (hasRecognized() && m_cancelsTouchesInView && m_touch)
        m_touch->takeFromView();
    if (state != UIGestureRecognizerStateFailed && state != UIGestureRecognizerStatePossible) {
        // An action may release this recognizer, so it is held until the send returns. This
        // requires a shared_ptr owner. The 1 matches the event mask that addTarget registers with.
        auto keep = shared_from_this();
        m_actions.send(this, 1);
    }
}

} // namespace lumora
