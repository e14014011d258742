#pragma once
#include <functional>
#include <memory>
#include <string>

namespace lumora {

class UIView;

// The view animations in flight. The interface shows model values only, so an animation is the
// set of views it changed and an end due on the run loop's clock. Blocks nest; the settings
// apply to the innermost open one.
class ViewAnimations {
public:
    using DidStop = std::function<void(const std::string& animationID, bool finished, void* context)>;

    static void begin(std::string animationID = {}, void* context = nullptr);
    static void setDuration(double seconds);
    static void setDelay(double seconds);
    // The pace of a view transition, as UIViewAnimationCurve numbers it.
    static void setCurve(int curve);
    static void setCompletion(std::function<void(bool finished)> completion);
    static void setDelegate(std::shared_ptr<void> delegate);
    static void setDidStop(DidStop didStop);
    // The view turns over from its look now (`side` is the transition subtype it turns from).
    static void setFlip(UIView& view, const std::string& side);
    // Closes the innermost block and schedules its end: delay + duration later, or on the next
    // turn when it changed nothing.
    static void commit();

    // Called by every animatable setter: inside an open block, the view joins it.
    static void noteChange(UIView& view);
    // Ends every animation that changed the view, with finished = false, on the next turn.
    static void removeAll(UIView& view);
};

} // namespace lumora
