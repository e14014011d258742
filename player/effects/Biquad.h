#pragma once
#include <cstdint>

// Direct form I in Q24. The feedback coefficients are stored negated, so every term is added.
struct Biquad {
    int32_t b0, b1, b2, a1, a2;
    int32_t x1, x2, y1, y2;
};

// The RBJ Audio-EQ-Cookbook shapes, plus the constant-skirt band-pass the level stage measures
// with.
enum BiquadType {
    BIQUAD_LOW_PASS = 0,
    BIQUAD_HIGH_PASS = 1,
    BIQUAD_BAND_PASS = 2, // 0 dB peak
    BIQUAD_NOTCH = 3,
    BIQUAD_ALL_PASS = 4,
    BIQUAD_PEAKING = 5,
    BIQUAD_LOW_SHELF = 6,
    BIQUAD_HIGH_SHELF = 7,
    BIQUAD_BAND_PASS_SKIRT = 8, // peak gain Q
};

// q is Q, or the bandwidth in octaves when `bandwidth` is set, or the slope S of a shelf.
// Clears the state.
void biquad_design(Biquad* biquad, int type, double gain_db, double frequency, double rate,
                   double q, bool bandwidth);

inline int32_t biquad_run(Biquad* f, int32_t x)
{
    int64_t y = ((int64_t(f->b0) * x) >> 24) + ((int64_t(f->b1) * f->x1) >> 24) +
                ((int64_t(f->b2) * f->x2) >> 24) + ((int64_t(f->a1) * f->y1) >> 24) +
                ((int64_t(f->a2) * f->y2) >> 24);
    f->x2 = f->x1;
    f->x1 = x;
    f->y2 = f->y1;
    f->y1 = static_cast<int32_t>(y);
    return f->y1;
}
