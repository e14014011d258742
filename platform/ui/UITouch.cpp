/*
 * Tracks a finger's position in its window, converts it for a view on request, and withdraws the
 * touch from its view once a recognizer takes it.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIEvent.h"
#include "platform/ui/UIView.h"

namespace lumora {

CGPoint UITouch::locationInView(const UIView* view) const
{
    return view ? view->convertPointFromWindow(m_location) : m_location;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const
{
    return view ? view->convertPointFromWindow(m_previous) : m_previous;
}

void UITouch::takeFromView()
{
    if (m_takenFromView)
        return;
    // Set before the cancel goes out, so a nested call returns at once.
    m_takenFromView = true;
    if (!m_beganInView)
        return;
    auto self = shared_from_this();
    UIEvent event({self});
    m_view->touchesCancelled({self}, &event);
}

void UITouch::moveTo(CGPoint locationInWindow, UITouchPhase phase)
{
    m_previous = m_location;
    m_location = locationInWindow;
    m_phase = phase;
}

} // namespace lumora
