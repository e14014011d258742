/*
 * Evens out loudness block by block. Each channel is band-passed to measure its energy, the louder
 * one sets a common target gain, and each channel's own gain then ramps towards it while the
 * unfiltered samples are scaled. Gains and the block counter carry over between calls; a reset or
 * a new rate restarts them.
 */
#include "player/effects/LevelStage.h"

#include "player/effects/FixedPoint.h"

#include <cmath>

namespace {

constexpr float kInverseLn10 = 0.4342944819f;
// Squaring a Q24 sample gives Q48, so this brings the energy back to units of 1.0.
constexpr double kEnergyScale = 1.0 / 281474976710656.0; // 2^-48

int64_t band_energy(Biquad* filter, const int32_t* frames, int32_t n, int channel)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        int64_t y = biquad_run(filter, frames[2 * i + channel]);
        sum += y * y;
    }
    return sum;
}

} // namespace

void level_stage_init(LevelStage* s)
{
    s->ratio_factor = 1.0f / (1.0f + 1.0f);
    s->makeup_gain = kQ24One;
    s->maximum_gain = 4 * kQ24One;
    s->sample_rate = 44100;
    level_stage_reset(s);
}

void level_stage_reset(LevelStage* s)
{
    for (Biquad& filter : s->band_pass)
        biquad_design(&filter, BIQUAD_BAND_PASS_SKIRT, 0.0, 2200.0, s->sample_rate, 0.33, false);
    s->gain[0] = s->gain[1] = kQ24One;
    s->block_counter = 0;
}

void level_stage_set_rate(LevelStage* s, int32_t rate)
{
    if (rate == s->sample_rate)
        return;
    s->sample_rate = rate;
    level_stage_reset(s);
}

void level_stage_process(LevelStage* s, int32_t* frames, int32_t n)
{
    if (n <= 0)
        return;
    int64_t left = band_energy(&s->band_pass[0], frames, n, 0);
    int64_t right = band_energy(&s->band_pass[1], frames, n, 1);
    int64_t energy = (left > right ? left : right) / n;

    // The 1e-10 keeps the logarithm finite: silence reads as -100 + 23 = -77 dB, and a ratio
    // factor of 0.5 then asks for a correction of +38.5 dB.
    float level = std::log(static_cast<float>(energy * kEnergyScale + 1e-10)) * kInverseLn10 * 10.0f + 23.0f;
    float correction = s->ratio_factor * level - level;
    if (s->block_counter <= 99)
        ++s->block_counter;
    float d = s->block_counter * correction * 0.01f;
    float e = d * 0.01f;
    auto gain = static_cast<int64_t>(std::pow(10.0f, (d - 50.0f * e * e) * 0.05f) * 16777216.0f);
    int64_t target = (gain * s->makeup_gain) >> 24;

    // The ramp lasts at least 25 ms (1102 samples at 44100 Hz) and never less than the block, so
    // the gain cannot overshoot the target within a call.
    int64_t ramp = s->sample_rate / 40 >= n ? s->sample_rate / 40 : n;
    for (int channel = 0; channel < 2; ++channel) {
        int64_t current = s->gain[channel];
        int64_t step = (target - current) / ramp;
        // Rises run at a sixteenth of the speed of falls, so the gain drops quickly on loud sound
        // and recovers slowly.
        if (step > 0)
            step >>= 4;
        for (int32_t i = 0; i < n; ++i) {
            int32_t& sample = frames[2 * i + channel];
            sample = q24_mul(sample, current);
            current += step;
            if (current > s->maximum_gain)
                current = s->maximum_gain;
            if (current < -s->maximum_gain)
                current = -s->maximum_gain;
        }
        s->gain[channel] = static_cast<int32_t>(current);
    }
}
