/*
 * Turns an animation's elapsed time into a keyframed value and writes it into the layer state
 * being shown. Time becomes a phase, the whole-run timing function bends its progress, and the
 * result picks a place along either a path or the list of values. Both routes lay their keyframes
 * on a 0..1 time line, find the segment holding the progress and interpolate inside it.
 */
#include "platform/ui/CAAnimation.h"

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

bool isPaced(const std::string& mode)
{
    return mode == kCAAnimationPaced || mode == kCAAnimationCubicPaced;
}

// Times spread in proportion to `lengths` (evenly when they add up to nothing).
std::vector<double> spread(const std::vector<double>& lengths)
{
    // There is one more time than lengths: lengths 1 and 3 give 0, 0.25, 1. No lengths give just
    // 0.
    std::vector<double> times{0};
    double total = 0;
    for (double l : lengths)
        total += l;
    double at = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        at += total > 0 ? lengths[i] / total : 1.0 / lengths.size();
        // The last time is set to exactly 1, since the running sum may miss it by rounding.
        times.push_back(i + 1 == lengths.size() ? 1.0 : at);
    }
    return times;
}

} // namespace

void CAKeyframeAnimation::apply(CALayerState& shown, double time) const
{
    auto phase = phaseAt(time);
    if (!phase)
        return;
    double p = timingFunction ? timingFunction->evaluate(phase->progress) : phase->progress;
    // A path takes precedence over the values, but only for the key path "position".
    auto value = path && keyPath == "position" ? pointOnPath(p) : valueAt(p);
    if (value)
        caSetValueForKeyPath(shown, keyPath, *value);
}

std::vector<double> CAKeyframeAnimation::timesOfValues() const
{
    const size_t n = values.size();
    // Needs at least one value, as front() and back() are read once the sizes match; valueAt deals
    // with shorter lists first.
    bool given = keyTimes.size() == n && std::is_sorted(keyTimes.begin(), keyTimes.end()) && keyTimes.front() >= 0 &&
                 keyTimes.back() <= 1;
    if (given && !isPaced(calculationMode))
        return keyTimes;
    std::vector<double> lengths;
    for (size_t i = 1; i < n; ++i)
        lengths.push_back(isPaced(calculationMode) ? caDistance(values[i - 1], values[i]) : 1.0);
    return spread(lengths);
}

std::optional<CAValue> CAKeyframeAnimation::valueAt(double p) const
{
    if (values.empty())
        return std::nullopt;
    if (values.size() == 1)
        return values.front();
    const std::vector<double> times = timesOfValues();
    if (p <= times.front())
        return values.front();
    if (p >= times.back())
        return values.back();
    // The last time not after p starts the segment: with times 0, 0.5, 1 and p = 0.5, i is 1. The
    // returns above keep i + 1 in range.
    size_t i = std::upper_bound(times.begin(), times.end(), p) - times.begin() - 1;
    if (calculationMode == kCAAnimationDiscrete)
        return values[i];
    double span = times[i + 1] - times[i];
    double local = span > 0 ? (p - times[i]) / span : 1;
    if (i < timingFunctions.size() && timingFunctions[i])
        local = timingFunctions[i]->evaluate(local);
    if (calculationMode == kCAAnimationCubic || calculationMode == kCAAnimationCubicPaced) {
        // At either end the missing neighbour is replaced by the end value itself.
        const CAValue& before = values[i == 0 ? 0 : i - 1];
        const CAValue& after = values[std::min(i + 2, values.size() - 1)];
        return caCatmullRom(before, values[i], values[i + 1], after, local);
    }
    return caInterpolate(values[i], values[i + 1], local);
}

std::optional<CAValue> CAKeyframeAnimation::pointOnPath(double p) const
{
    std::vector<CGPoint> points;
    // Runs are joined end to end, so a gap between two of them is travelled like any other
    // segment.
    for (auto& run : path->flattened())
        points.insert(points.end(), run.begin(), run.end());
    if (points.empty())
        return std::nullopt;
    std::vector<double> lengths;
    for (size_t i = 1; i < points.size(); ++i)
        lengths.push_back(caDistance(points[i - 1], points[i]));
    if (lengths.empty())
        return points.front();
    const std::vector<double> times = spread(lengths);
    size_t i = std::upper_bound(times.begin(), times.end(), std::clamp(p, 0.0, 1.0)) - times.begin();
    // Reached at p = 1, where no time is greater.
    if (i >= times.size())
        return points.back();
    i = i == 0 ? 0 : i - 1;
    double span = times[i + 1] - times[i];
    return caInterpolate(points[i], points[i + 1], span > 0 ? (p - times[i]) / span : 1);
}

} // namespace lumora
