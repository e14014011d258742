#include "platform/ui/testing/Touches.h"

#include "platform/ui/UIEvent.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace lumora::uitest {

namespace {

// One finger's path in window coordinates: through the window, or straight to the view when it has none.
class Finger {
public:
    Finger(UIView& view, CGPoint at) : m_view(view), m_window(view.window())
    {
        if (m_window) {
            m_touch = m_window->touchDown(at);
        } else {
            m_touch = std::make_shared<UITouch>(view.shared_from_this(), at);
            UIEvent event({m_touch});
            view.touchesBegan({m_touch}, &event);
        }
    }

    void move(CGPoint to) { send(to, UITouchPhaseMoved); }
    void lift(CGPoint at) { send(at, UITouchPhaseEnded); }

private:
    void send(CGPoint at, UITouchPhase phase)
    {
        bool moved = phase == UITouchPhaseMoved;
        if (m_window)
            return moved ? m_window->touchMove(m_touch, at) : m_window->touchUp(m_touch, at);
        m_touch->moveTo(at, phase);
        UIEvent event({m_touch});
        if (moved)
            m_view.touchesMoved({m_touch}, &event);
        else
            m_view.touchesEnded({m_touch}, &event);
    }

    UIView& m_view;
    UIWindow* m_window;
    std::shared_ptr<UITouch> m_touch;
};

} // namespace

void tap(UIView& view)
{
    CGRect b = view.bounds();
    tapAt(view, {b.midX(), b.midY()});
}

void tapAt(UIView& view, CGPoint point)
{
    CGPoint at = view.convertPointToWindow(point);
    Finger finger(view, at);
    finger.lift(at);
}

void drag(UIView& view, CGPoint from, CGPoint to, int steps)
{
    // The path is fixed in the window before the view moves under the finger.
    from = view.convertPointToWindow(from);
    to = view.convertPointToWindow(to);
    Finger finger(view, from);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        finger.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    finger.lift(to);
}

} // namespace lumora::uitest
