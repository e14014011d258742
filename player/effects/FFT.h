#pragma once
#include <cstdint>
#include <vector>

// A complex value of the fixed-point transform.
struct FFTComplex {
    int32_t re, im;
};

// Radix-2 complex FFT in 32-bit integers with Q30 twiddle factors, in place.
class FFT {
public:
    // n is a power of two.
    explicit FFT(int n);
    // direction +1 forward (unscaled), -1 inverse (divided by n).
    void transform(FFTComplex* data, int direction) const;
    int size() const { return m_size; }

private:
    std::vector<FFTComplex> m_twiddles; // cos and sin of -2 pi i / n, Q30
    int m_size;
};
