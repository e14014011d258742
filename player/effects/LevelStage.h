#pragma once
#include "player/effects/Biquad.h"

#include <cstdint>

// A level-driven gain: measures the band-passed energy of each block and ramps both channels'
// gains towards a target that grows over the first 100 blocks after a reset.
struct LevelStage {
    float ratio_factor; // 1 / (1 + r)
    int32_t block_counter;
    int32_t makeup_gain;  // Q24
    int32_t maximum_gain; // Q24
    int32_t gain[2];      // Q24, left and right
    Biquad band_pass[2];
    int32_t sample_rate;
};

void level_stage_init(LevelStage* stage);
void level_stage_reset(LevelStage* stage);
void level_stage_set_rate(LevelStage* stage, int32_t rate);
// Interleaved stereo Q24 frames, in place.
void level_stage_process(LevelStage* stage, int32_t* frames, int32_t n);
