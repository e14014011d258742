#pragma once
#include <cstdint>

// Five parallel band-pass filters added to the signal after a preamp, in Q28, on interleaved
// PCM in place. The filter tables are chosen by the rate at creation.
struct Equalizer;

// {enabled flag, preamp step, band gains g0..g9 in hundredths}: ten gains averaged in pairs.
struct EqualizerGains {
    int32_t enabled;
    int32_t preamp_step;
    int32_t band[10];
};

Equalizer* equalizer_create(int32_t sample_rate);
Equalizer* equalizer_set_gains(Equalizer* equalizer, const EqualizerGains* gains);
// A width of 16 runs signed 16-bit samples; any other width unsigned 8-bit ones.
void equalizer_process(Equalizer* equalizer, int channels, int width, void* samples, int32_t bytes);
void equalizer_destroy(Equalizer** equalizer);
