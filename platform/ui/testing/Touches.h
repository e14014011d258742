#pragma once
#include "platform/ui/Geometry.h"

#include <memory>

namespace lumora {
class UITouch;
class UIView;
class UIWindow;
}

namespace lumora::uitest {

// Touches as a finger gives them. In a window the touch goes through hit testing and the
// gesture recognizers like a real one; a view outside any window receives the calls itself.
// Points are in the view's coordinates when the finger goes down; a view that scrolls under
// the finger does not move them.
class Finger {
public:
    Finger(UIView& view, CGPoint at);
    void move(CGPoint to);
    void lift(CGPoint at);
    void lift();

private:
    void send(CGPoint point, int phase);
    CGPoint toWindow(CGPoint p) const;

    UIView& m_view;
    UIWindow* m_window;
    CGPoint m_origin;  // where the view's (0, 0) was in the window at touch down
    CGPoint m_last;
    std::shared_ptr<UITouch> m_touch;
};

// Touch down and up inside at the view's centre (or at `point`).
void tap(UIView& view);
void tapAt(UIView& view, CGPoint point);
// Touch down at `from`, move in `steps` steps to `to`, lift. With `secondsPerStep` the run
// loop's clock advances that much before each move, so the finger has a speed.
void drag(UIView& view, CGPoint from, CGPoint to, int steps = 4, double secondsPerStep = 0);

} // namespace lumora::uitest
