#pragma once
#include <cstdint>
#include <memory>

// One feedback comb with a one-pole damping filter in its loop.
struct ReverbComb {
    int32_t feedback, filter_store, damp1, damp2;
    std::unique_ptr<int32_t[]> buffer;
    int32_t length, index;
};

struct ReverbAllPass {
    std::unique_ptr<int32_t[]> buffer;
    int32_t length, index;
};

// The Freeverb reverberator in Q24: 8 combs and 4 all-passes per channel.
struct ReverbCore {
    bool ready; // all 24 delay buffers allocated; otherwise every call does nothing
    int32_t input_gain, room_size, damping, wet, width, dry;
    int32_t wet1, wet2;
    ReverbComb comb[2][8];
    ReverbAllPass all_pass[2][4];
};

// The reverb with its room presets, as the effect engine drives it.
struct ReverbStage {
    float room, width, damp;
    ReverbCore core;
    int32_t sample_rate;
};

void reverb_stage_init(ReverbStage* stage);
// Room, width and damp of the preset row of `key`; unknown keys take the row of key 0.
void reverb_stage_set_preset(ReverbStage* stage, int key);
void reverb_stage_set_level1(ReverbStage* stage, float level); // dry = level x 2
void reverb_stage_set_level2(ReverbStage* stage, float level); // wet = level x 3
// Clears every delay buffer.
void reverb_stage_mute(ReverbStage* stage);
void reverb_stage_set_rate(ReverbStage* stage, int32_t rate);
// Interleaved stereo Q24 frames, in place.
void reverb_stage_process(ReverbStage* stage, int32_t* frames, int32_t n);
