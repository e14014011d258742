#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Small synthetic signals for the effect tests, interleaved when `channels` is above 1.
namespace signals {

inline std::vector<int16_t> sine(double frequency, double amplitude, int frames, int channels = 2,
                                 double rate = 44100)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] =
                static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    return out;
}

// Full scale by default: +32767 for the first half of each period, -32768 for the second.
inline std::vector<int16_t> square(int period, int frames, int channels = 2, int16_t high = 32767,
                                   int16_t low = -32768)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = (i % period) < period / 2 ? high : low;
    return out;
}

inline std::vector<int16_t> noise(double amplitude, size_t count, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, amplitude);
    std::vector<int16_t> out(count);
    for (int16_t& s : out)
        s = static_cast<int16_t>(std::lround(std::clamp(normal(random), -32768.0, 32767.0)));
    return out;
}

// Root mean square of every `stride`-th sample from `first` in [begin, end).
inline double rms(const std::vector<int16_t>& v, size_t begin, size_t end, size_t stride = 1, size_t first = 0)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = begin + first; i < end && i < v.size(); i += stride, ++n)
        sum += double(v[i]) * v[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

} // namespace signals
