/*
 * Computes power-of-two transforms by reordering the input into bit-reversed order and then
 * merging spans of 2, 4, 8 and so on up to n. The constructor's table serves each span through a
 * stride, and transform does not change it.
 */
#include "player/effects/FFT.h"

#include <cmath>
#include <utility>

FFT::FFT(int n)
    : m_twiddles(n / 2), m_size(n)
{
    for (int i = 0; i < n / 2; ++i) {
        double angle = i * -6.283185307 / n;
        m_twiddles[i] = {static_cast<int32_t>(std::cos(angle) * 1073741824.0),
                         static_cast<int32_t>(std::sin(angle) * 1073741824.0)};
    }
}

void FFT::transform(FFTComplex* data, int direction) const
{
    const int n = m_size;
    // j counts in bit-reversed order by carrying from the top bit down: for n = 8, i = 1, 2, 3
    // give j = 4, 2, 6. Swapping just when i < j keeps a pair from being swapped back.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (int span = 2; span <= n; span *= 2) {
        const int half = span / 2;
        const int stride = n / span;
        for (int j = 0; j < half; ++j) {
            const int64_t wr = m_twiddles[j * stride].re;
            // A direction of -1 conjugates the twiddle, so one table serves both ways.
            const int64_t wi = int64_t(m_twiddles[j * stride].im) * direction;
            for (int i = j; i < n; i += span) {
                FFTComplex& a = data[i];
                FFTComplex& b = data[i + half];
                int32_t tr = static_cast<int32_t>(((wr * b.re) >> 30) - ((wi * b.im) >> 30));
                int32_t ti = static_cast<int32_t>(((wr * b.im) >> 30) + ((wi * b.re) >> 30));
                // Sums wrap rather than overflow on hostile spectra.
                b = {static_cast<int32_t>(int64_t(a.re) - tr), static_cast<int32_t>(int64_t(a.im) - ti)};
                a = {static_cast<int32_t>(int64_t(a.re) + tr), static_cast<int32_t>(int64_t(a.im) + ti)};
            }
        }
    }
    if (direction < 0)
        for (int i = 0; i < n; ++i)
            data[i] = {data[i].re / n, data[i].im / n};
}
