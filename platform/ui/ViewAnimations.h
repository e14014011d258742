#pragma once
#include <functional>
#include <memory>
#include <string>

namespace lumora {

class UIView;

// The view animations in flight. Each property a block changes is shown moving from the value
// on screen when the block first changed it to its new model value, by a layer animation keyed
// by the property, so that a later block on the same property takes over from where it stands.
// The block stops when all its layer animations have stopped. Blocks nest; the settings apply
// to the innermost open one.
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
    // Closes the innermost block and starts its layer animations. A block that changed no view
    // ends on the next turn; one that changed views but nothing on screen, delay + duration later.
    static void commit();

    // Called by every animatable setter before it changes the property at `keyPath`: inside an
    // open block, the view joins it and the value shown now is kept to animate from.
    static void noteChange(UIView& view, const char* keyPath);
    // Ends every animation that changed the view, with finished = false, on the next turn.
    static void removeAll(UIView& view);
};

} // namespace lumora
