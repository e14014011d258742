#pragma once
#include <cstdint>
#include <vector>

// Spectral subtraction on a mono mix, in overlapping Hann frames: a per-bin noise estimate from
// minimum statistics and speech presence, lowered where the frame's energy below 4000 Hz is
// close to the noise. Stereo input is mixed to mono and written back to both channels.
struct NoiseSuppressor;

// channels 2 is stereo, anything else is taken as mono. None for a rate of 0.
NoiseSuppressor* noise_suppressor_create(uint32_t sample_rate, int channels);
void noise_suppressor_reset(NoiseSuppressor* suppressor);
// Appends the samples that complete frames produce (both channels for stereo); the rest of the
// input waits for the next call.
void noise_suppressor_process(NoiseSuppressor* suppressor, const int16_t* input, int32_t count,
                              std::vector<int16_t>& output);
// Mono samples per frame: 512 below 23000 Hz, else 1024.
int noise_suppressor_frame_size(const NoiseSuppressor* suppressor);
void noise_suppressor_destroy(NoiseSuppressor* suppressor);
