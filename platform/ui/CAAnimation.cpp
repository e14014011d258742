/*
 * Works out what a layer animation shows at a given moment. phaseAt turns the time since the start
 * into a repeat number and a progress, applying repeats, reversal and fill mode. The apply methods
 * ease that progress with the timing function, then write a value into the layer state or pass a
 * local time on to child animations. Transitions only report their progress.
 */
#include "platform/ui/CAAnimation.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumora {

double CACurrentMediaTime()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

std::string CAAnimation::valueForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

double CAAnimation::activeDuration() const
{
    // Repeats may be fractional: a duration of 0.5, reversed and repeated 2.5 times, lasts 0.5 * 2
    // * 2.5 = 2.5 seconds.
    double repeats = repeatCount > 0 ? repeatCount : 1;
    return cycleDuration() * (autoreverses ? 2 : 1) * repeats;
}

std::optional<CAAnimation::Phase> CAAnimation::phaseAt(double time) const
{
    const double d = cycleDuration();
    const double cycle = autoreverses ? 2 * d : d;
    const double active = activeDuration();
    const bool fillsBackwards = fillMode == kCAFillModeBackwards || fillMode == kCAFillModeBoth;
    const bool fillsForwards = fillMode == kCAFillModeForwards || fillMode == kCAFillModeBoth;
    Phase phase;
    double within;
    if (time < 0) {
        if (!fillsBackwards)
            return std::nullopt;
        within = 0;
    } else if (time >= active) {
        if (!fillsForwards)
            return std::nullopt;
        // Held at the end of the last repeat, which may be cut short.
        phase.iteration = std::max(0, static_cast<int>(std::ceil(active / cycle)) - 1);
        // With a 1 second cycle and 2.5 repeats, this holds repeat 2 at 0.5. With exactly 2
        // repeats it holds repeat 1 at 1, the end value, instead of jumping to the start of repeat
        // 2.
        within = active - phase.iteration * cycle;
    } else {
        phase.iteration = static_cast<int>(time / cycle);
        within = time - phase.iteration * cycle;
    }
    double progress = within / d;
    // Reversing makes the cycle twice d, so progress runs to 2 and is folded back: 1.25 becomes
    // 0.75.
    if (progress > 1)
        progress = 2 - progress;  // on the way back
    phase.progress = std::clamp(progress, 0.0, 1.0);
    return phase;
}

void CABasicAnimation::apply(CALayerState& shown, double time) const
{
    auto phase = phaseAt(time);
    auto current = caValueForKeyPath(shown, keyPath);
    if (!phase || !current)
        return;
    // Ends that are not given stay at the shown value. When all three are set, from and to win and
    // byValue is ignored; byValue alone moves from the shown value to that value plus the change.
    CAValue from = *current, to = *current;
    if (fromValue && toValue) {
        from = *fromValue;
        to = *toValue;
    } else if (fromValue && byValue) {
        from = *fromValue;
        to = caAdd(*fromValue, *byValue);
    } else if (byValue && toValue) {
        from = caSubtract(*toValue, *byValue);
        to = *toValue;
    } else if (fromValue) {
        from = *fromValue;
    } else if (toValue) {
        to = *toValue;
    } else if (byValue) {
        to = caAdd(*current, *byValue);
    }
    double p = timingFunction ? timingFunction->evaluate(phase->progress) : phase->progress;
    // A cumulative repeat starts where the one before ended: a whole change further per repeat.
    caSetValueForKeyPath(shown, keyPath, caInterpolate(from, to, cumulative ? p + phase->iteration : p));
}

std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const
{
    // The copy constructor copies only the child pointers, so the children are copied too;
    // otherwise later changes to the originals would reach the copy.
    auto group = std::make_shared<CAAnimationGroup>(*this);
    for (auto& animation : group->animations)
        if (animation)
            animation = animation->copy();
    return group;
}

void CAAnimationGroup::apply(CALayerState& shown, double time) const
{
    auto phase = phaseAt(time);
    if (!phase)
        return;
    double p = timingFunction ? timingFunction->evaluate(phase->progress) : phase->progress;
    // The children live in the group's time; past its end they show nothing, whatever their fill.
    double local = p * cycleDuration();
    // Children run in list order on the same state, so a later one starts from what earlier ones
    // wrote. At local time 0.5, a child with beginTime 0.2 is shown at 0.3; before its begin the
    // time is negative and its own fill mode decides.
    for (auto& animation : animations)
        if (animation)
            animation->apply(shown, local - animation->beginTime);
}

std::optional<double> CATransition::progressAt(double time) const
{
    auto phase = phaseAt(time);
    if (!phase)
        return std::nullopt;
    return timingFunction ? timingFunction->evaluate(phase->progress) : phase->progress;
}

} // namespace lumora
