/*
 * Keeps one channel below full scale by choosing the gain from samples that have not yet left a
 * delay line. Each call feeds the new magnitude to a maximum tree, smooths the gain this asks for,
 * and applies it to the oldest sample in the ring. The ring and the tree share one position, so it
 * advances after both are written.
 */
#include "player/effects/PeakLimiter.h"

#include "player/effects/FixedPoint.h"

#include <cstring>

namespace {

constexpr int32_t kHoldWeight = 15097817;   // 0.8999
constexpr int32_t kTargetWeight = 1676044;  // 0.0999
constexpr int32_t kReleaseStep = 1678;      // 0.0001
constexpr int32_t kReleaseFactor = 16775538; // 0.9999
constexpr uint32_t kThreshold = kQ24One - 1;
constexpr int kLevels = 8;

uint32_t magnitude(int32_t s)
{
    // Negating as unsigned also gives the right magnitude, 2^31, for the lowest 32-bit value.
    return s < 0 ? 0u - static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
}

// Stores m at the position's leaf and walks up; returns the window's largest magnitude.
uint32_t window_maximum(PeakLimiter* l, uint32_t m)
{
    int base = 0;
    int node = l->position;
    for (int level = 0, width = kLimiterWindow; level < kLevels; ++level, width /= 2) {
        // Position 5 is compared with its sibling 4, then continues as node 2 of the next level,
        // which starts at 256. Just eight nodes are touched per sample.
        l->tree[base + node] = m;
        uint32_t sibling = l->tree[base + (node ^ 1)];
        if (sibling > m)
            m = sibling;
        base += width;
        node /= 2;
    }
    return m;
}

int32_t q24_divide(uint32_t numerator, uint32_t denominator)
{
    return static_cast<int32_t>((static_cast<int64_t>(numerator) << 24) / denominator);
}

} // namespace

void peak_limiter_reset(PeakLimiter* l)
{
    std::memset(l, 0, sizeof *l);
    l->release_gain = kQ24One;
    l->attack_gain = kQ24One;
}

int32_t peak_limiter_run(PeakLimiter* l, int32_t s)
{
    uint32_t m = magnitude(s);
    uint32_t peak = kQ24One;
    if (m > kThreshold && !l->limiting) {
        // The tree is not updated while idle, so its old peaks must go. Zeros can stand for the
        // delayed samples, which are all within the threshold.
        std::memset(l->tree, 0, sizeof l->tree);
        l->limiting = true;
    }
    if (l->limiting) {
        peak = window_maximum(l, m);
        if (peak <= kThreshold)
            l->limiting = false;
    }

    l->ring[l->position] = s;
    l->position = (l->position + 1) % kLimiterWindow;
    // After the advance this slot holds the sample stored 255 calls ago.
    const int32_t d = l->ring[l->position];

    const int32_t target = l->limiting ? q24_divide(kThreshold, peak) : kQ24One;
    l->attack_gain = q24_mul(kTargetWeight, target) + q24_mul(kHoldWeight, l->attack_gain);
    l->release_gain = q24_mul(kReleaseFactor, l->release_gain) + kReleaseStep;
    // The gain falls with the attack at once but climbs back by the slow release.
    if (l->attack_gain < l->release_gain)
        l->release_gain = l->attack_gain;
    // If smoothing has not brought the gain down far enough, it is cut to fit this sample: a d of
    // 2.0 gets about 0.5.
    if (magnitude(q24_mul(l->release_gain, d)) > kThreshold)
        l->release_gain = q24_divide(kThreshold, magnitude(d));
    return q24_mul(d, l->release_gain);
}
