#pragma once
#include <cstdint>

constexpr int kLimiterWindow = 256;

// A look-ahead peak limiter on one channel of Q24 samples: it delays the signal by 255
// samples and lowers the gain ahead of any magnitude above one step below 1.0.
struct PeakLimiter {
    int32_t release_gain;
    int32_t attack_gain;
    int32_t ring[kLimiterWindow];
    // Levels of 256, 128, ..., 2 entries: each node holds the larger of its two children.
    uint32_t tree[2 * kLimiterWindow];
    int position;
    bool limiting;
};

void peak_limiter_reset(PeakLimiter* limiter);
int32_t peak_limiter_run(PeakLimiter* limiter, int32_t sample);
