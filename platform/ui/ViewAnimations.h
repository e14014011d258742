#pragma once
#include <functional>

namespace lumora {

class UIView;

// The block animations in flight. The interface shows model values only, so an animation is
// the set of views it changed and a completion due on the run loop's clock.
class ViewAnimations {
public:
    static void run(double duration, double delay, const std::function<void()>& animations,
                    std::function<void(bool finished)> completion);
    // Called by every animatable setter: inside an animation block, the view joins it.
    static void noteChange(UIView& view);
    // Completes every animation that changed the view, with finished = false, on the next turn.
    static void removeAll(UIView& view);
};

} // namespace lumora
