/*
 * Computes the coefficients of a second-order filter from its shape, gain, frequency and rate, and
 * stores them in Q24 for biquad_run. The work is done in double precision; each coefficient is
 * then divided by a0, so that a0 becomes 1 and needs no storing, and rounded. The history is
 * zeroed too, so a redesign during playback drops the filter's tail.
 */
#include "player/effects/Biquad.h"

#include <cmath>

namespace {

// Scales by 2^24: 1.0 becomes 16777216 and -1.5 becomes -25165824. The result fits only while |c|
// is below 128.
int32_t to_q24(double c)
{
    return static_cast<int32_t>(std::lround(c * 16777216.0));
}

} // namespace

void biquad_design(Biquad* f, int type, double gain_db, double frequency, double rate, double q,
                   bool bandwidth)
{
    // The frequency must lie strictly between 0 and half the rate, as the bandwidth form of alpha
    // divides by sw.
    const double w0 = 2.0 * M_PI * frequency / rate;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    const bool shelf = type == BIQUAD_LOW_SHELF || type == BIQUAD_HIGH_SHELF;
    // Peaking and shelf shapes reach a gain of A squared, hence the 40: 6 dB gives A = 1.41 and a
    // gain of 2.0.
    const double A = std::pow(10.0, gain_db / (type >= BIQUAD_PEAKING && type <= BIQUAD_HIGH_SHELF ? 40.0 : 20.0));
    double alpha = bandwidth ? sw * std::sinh(std::log(2.0) / 2.0 * q * w0 / sw) : sw / (2.0 * q);
    if (shelf)
        alpha = sw / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / q - 1.0) + 2.0);
    const double sa = 2.0 * std::sqrt(A) * alpha;

    // For example, a low-pass at a quarter of the rate with q 1 has cw 0 and alpha 0.5, so b0, b1,
    // b2 are 0.5, 1, 0.5 over an a0 of 1.5. They are stored as 5592405, 11184811, 5592405, and a2
    // as -5592405.
    double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
    case BIQUAD_LOW_PASS:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_HIGH_PASS:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_BAND_PASS:
        b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_BAND_PASS_SKIRT:
        b0 = sw / 2, b1 = 0, b2 = -sw / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_NOTCH:
        b0 = 1, b1 = -2 * cw, b2 = 1, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_ALL_PASS:
        b0 = 1 - alpha, b1 = -2 * cw, b2 = 1 + alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case BIQUAD_PEAKING:
        b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
        break;
    case BIQUAD_LOW_SHELF:
        b0 = A * ((A + 1) - (A - 1) * cw + sa), b1 = 2 * A * ((A - 1) - (A + 1) * cw);
        b2 = A * ((A + 1) - (A - 1) * cw - sa), a0 = (A + 1) + (A - 1) * cw + sa;
        a1 = -2 * ((A - 1) + (A + 1) * cw), a2 = (A + 1) + (A - 1) * cw - sa;
        break;
    case BIQUAD_HIGH_SHELF:
        b0 = A * ((A + 1) + (A - 1) * cw + sa), b1 = -2 * A * ((A - 1) + (A + 1) * cw);
        b2 = A * ((A + 1) + (A - 1) * cw - sa), a0 = (A + 1) - (A - 1) * cw + sa;
        a1 = 2 * ((A - 1) - (A + 1) * cw), a2 = (A + 1) - (A - 1) * cw - sa;
        break;
    default: // an unknown shape passes the signal through
        break;
    }
    *f = Biquad{to_q24(b0 / a0), to_q24(b1 / a0), to_q24(b2 / a0), to_q24(-a1 / a0), to_q24(-a2 / a0),
                0, 0, 0, 0};
}
