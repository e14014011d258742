#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace lumora::test {

// The amplitude of the `hertz` component of every `stride`-th sample of `frames` sample frames
// (Goertzel), in the samples' own unit: a sine of amplitude A there gives A.
template <class Sample>
double toneAmplitude(const Sample* samples, size_t frames, size_t stride, double rate, double hertz)
{
    if (frames == 0 || rate <= 0)
        return 0;
    const double coefficient = 2 * std::cos(2 * M_PI * hertz / rate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double current = double(samples[i * stride]) + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(frames);
}

} // namespace lumora::test
