/*
 * Plays a finger's touches on a view, either through its window or, for a view without one, by
 * calling the view's touch methods directly. The route is chosen at touch down and kept for the
 * whole touch. Moves and lifts both end in send, which turns view points into window points from
 * the origin stored at the start. Nothing lifts a finger on destruction, so its user must call
 * lift.
 */
#include "platform/ui/testing/Touches.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace lumora::uitest {

Finger::Finger(UIView& view, CGPoint at)
    : m_view(view), m_window(view.window()), m_origin(view.convertPointToWindow({0, 0})), m_last(at)
{
    CGPoint p = toWindow(at);
    if (m_window) {
        m_touch = m_window->touchDown(p);
        return;
    }
    m_touch = std::make_shared<UITouch>(view.shared_from_this(), p);
    UIEvent event({m_touch});
    view.touchesBegan({m_touch}, &event);
}

// The view's own coordinates as they were at touch down (no scaling or rotation assumed).
CGPoint Finger::toWindow(CGPoint p) const
{
    return {m_origin.x + p.x, m_origin.y + p.y};
}

void Finger::move(CGPoint to)
{
    send(to, UITouchPhaseMoved);
}

void Finger::lift(CGPoint at)
{
    send(at, UITouchPhaseEnded);
}

void Finger::lift()
{
    lift(m_last);
}

void Finger::send(CGPoint point, int phase)
{
    // Remembered in view coordinates, so that a lift without a point ends where the finger last
    // was.
    m_last = point;
    CGPoint at = toWindow(point);
    bool moved = phase == UITouchPhaseMoved;
    if (m_window)
        return moved ? m_window->touchMove(m_touch, at) : m_window->touchUp(m_touch, at);
    // The touch must carry its new place and phase before the view is handed the event.
    m_touch->moveTo(at, static_cast<UITouchPhase>(phase));
    UIEvent event({m_touch});
    if (moved)
        m_view.touchesMoved({m_touch}, &event);
    else
        m_view.touchesEnded({m_touch}, &event);
}

void tap(UIView& view)
{
    CGRect b = view.bounds();
    tapAt(view, {b.midX(), b.midY()});
}

void tapAt(UIView& view, CGPoint point)
{
    Finger(view, point).lift();
}

void drag(UIView& view, CGPoint from, CGPoint to, int steps, double secondsPerStep)
{
    Finger finger(view, from);
    // Zero or fewer steps become one move straight to the end point.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        if (secondsPerStep > 0)
            RunLoop::main().advance(seconds(secondsPerStep));
        // From x 0 to 100 in 4 steps, the moves land on 25, 50, 75 and 100; the lift then repeats
        // 100 with no further time passing.
        double f = double(i) / steps;
        finger.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    finger.lift(to);
}

} // namespace lumora::uitest
