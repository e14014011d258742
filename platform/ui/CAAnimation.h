#pragma once
#include "platform/ui/CAMediaTimingFunction.h"
#include "platform/ui/CAValue.h"
#include "platform/ui/CGPath.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

class CAAnimation;

inline constexpr const char* kCAFillModeRemoved = "removed";
inline constexpr const char* kCAFillModeForwards = "forwards";
inline constexpr const char* kCAFillModeBackwards = "backwards";
inline constexpr const char* kCAFillModeBoth = "both";

// Hears an animation start and stop. The animation keeps its delegate alive until it stops.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation* animation) {}
    virtual void animationDidStop(CAAnimation* animation, bool finished) {}
};

// What every layer animation has: its timing and its delegate. A layer runs a copy of the
// animation it is given, so changing the original afterwards changes nothing on screen.
class CAAnimation {
public:
    virtual ~CAAnimation() = default;

    double duration = 0;  // 0 stands for the quarter second animations last by default
    double beginTime = 0;  // inside a group: from the group's start; on a layer: CACurrentMediaTime() based
    double repeatCount = 0;  // 0 plays once
    bool autoreverses = false;
    std::string fillMode = kCAFillModeRemoved;
    bool removedOnCompletion = true;
    std::shared_ptr<CAMediaTimingFunction> timingFunction;
    std::shared_ptr<CAAnimationDelegate> delegate;

    // Values the caller keeps on the animation, such as a mark read back in animationDidStop.
    void setValue(const std::string& key, const std::string& value) { m_values[key] = value; }
    std::string valueForKey(const std::string& key) const;

    virtual std::shared_ptr<CAAnimation> copy() const = 0;
    // How long a run lasts, repeats and reverses included.
    double activeDuration() const;
    // Shows the animation `time` seconds after its start on `shown`, whose values are also where
    // an animation without a start or end value moves from or to.
    virtual void apply(CALayerState& shown, double time) const = 0;

protected:
    // Where a run stands: which repeat, and how far through it (0..1, reversing included).
    struct Phase {
        int iteration = 0;
        double progress = 0;
    };
    // Nothing when the animation shows nothing at `time` (not started or over, and not filled).
    std::optional<Phase> phaseAt(double time) const;
    double cycleDuration() const { return duration > 0 ? duration : 0.25; }

private:
    std::map<std::string, std::string> m_values;
};

// Seconds on the clock that layer animations run on.
double CACurrentMediaTime();

// An animation of one property of the layer, named by its key path.
class CAPropertyAnimation : public CAAnimation {
public:
    std::string keyPath;
    // Each repeat carries on from where the previous one ended.
    bool cumulative = false;

protected:
    template <class Animation>
    static std::shared_ptr<Animation> withKeyPath(const std::string& keyPath)
    {
        auto animation = std::make_shared<Animation>();
        animation->keyPath = keyPath;
        return animation;
    }
};

// From one value to another. With only some of from, to and by given, the others come from the
// value the layer shows.
class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath)
    {
        return withKeyPath<CABasicAnimation>(keyPath);
    }

    std::optional<CAValue> fromValue, toValue, byValue;

    std::shared_ptr<CAAnimation> copy() const override { return std::make_shared<CABasicAnimation>(*this); }
    void apply(CALayerState& shown, double time) const override;
};

inline constexpr const char* kCAAnimationLinear = "linear";
inline constexpr const char* kCAAnimationDiscrete = "discrete";
inline constexpr const char* kCAAnimationPaced = "paced";
inline constexpr const char* kCAAnimationCubic = "cubic";
inline constexpr const char* kCAAnimationCubicPaced = "cubicPaced";

// Through a list of values (or along a path, for points) at given times. A path is always
// travelled at an even speed; curves inside it are kept as drawn.
class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(const std::string& keyPath)
    {
        return withKeyPath<CAKeyframeAnimation>(keyPath);
    }

    std::vector<CAValue> values;
    std::vector<double> keyTimes;  // one per value, 0..1 rising; evenly spread when missing or unfit
    std::vector<std::shared_ptr<CAMediaTimingFunction>> timingFunctions;  // one per segment
    std::shared_ptr<CGPath> path;
    std::string calculationMode = kCAAnimationLinear;

    std::shared_ptr<CAAnimation> copy() const override { return std::make_shared<CAKeyframeAnimation>(*this); }
    void apply(CALayerState& shown, double time) const override;

private:
    std::optional<CAValue> valueAt(double progress) const;
    std::optional<CAValue> pointOnPath(double progress) const;
    std::vector<double> timesOfValues() const;
};

// Animations that run together, each timed from the group's start and cut off at its end.
class CAAnimationGroup : public CAAnimation {
public:
    static std::shared_ptr<CAAnimationGroup> animation() { return std::make_shared<CAAnimationGroup>(); }

    std::vector<std::shared_ptr<CAAnimation>> animations;

    std::shared_ptr<CAAnimation> copy() const override;
    void apply(CALayerState& shown, double time) const override;
};

inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";
// The turn of a card that view transitions flip with.
inline constexpr const char* kCATransitionFlip = "flip";
inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";

// Changes the whole look of a layer from what it showed when the transition was added to what
// it shows now. The renderer draws it; no property value changes.
class CATransition : public CAAnimation {
public:
    static std::shared_ptr<CATransition> animation() { return std::make_shared<CATransition>(); }

    std::string type = kCATransitionFade;
    std::string subtype;  // the side the new look comes from; none means from the left

    std::shared_ptr<CAAnimation> copy() const override { return std::make_shared<CATransition>(*this); }
    void apply(CALayerState&, double) const override {}
    // How far the transition is at `time` (0..1), or nothing when it shows nothing then.
    std::optional<double> progressAt(double time) const;
};

} // namespace lumora
