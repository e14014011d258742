#pragma once
#include <cstdint>

// Q24: 1.0 = 2^24, the effect engine's number format. Products are taken in 64 bits.
constexpr int32_t kQ24One = 1 << 24;

inline int32_t q24_mul(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a * b) >> 24);
}

// The integer part of p x 2^24 + 0.5, in single precision.
inline int32_t q24_from_float(float p)
{
    return static_cast<int32_t>(p * 16777216.0f + 0.5f);
}

inline int16_t saturate16(int64_t v)
{
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}
