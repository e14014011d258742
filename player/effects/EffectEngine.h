#pragma once
#include <cstdint>

// The reverb and dynamics processor: low-pass pair, reverb, level stage and a look-ahead peak
// limiter per channel, in Q24 on interleaved 16-bit stereo. Works at 22050 Hz and above.
struct EffectEngine;

// Switch ids; 0x2001, 0x2002 and 0x2003 are kept but switch no stage.
enum {
    EFFECT_SWITCH_LOW_PASS = 0x1001,
    EFFECT_SWITCH_LEVEL = 0x1003,
    EFFECT_SWITCH_REVERB = 0x1004,
};

EffectEngine* effect_engine_create();
// 0 for two channels, -1 otherwise.
int effect_engine_check_channels(int channels);
// -1 below 22050 Hz; a new rate redesigns the filters and resets every stage.
int effect_engine_set_sample_rate(EffectEngine* engine, int32_t rate);
// Stores the switch of a known id; every call resets the stages.
void effect_engine_set_switch(EffectEngine* engine, int id, int flag);
// The reverb preset of `key`, then level 1 as its dry level and level 2 as its wet level.
void effect_engine_set_reverb(EffectEngine* engine, int key, float level1, float level2);
// Empties the work buffer, clears the filters, the level stage, the reverb tail and the limiters.
void effect_engine_reset(EffectEngine* engine);
// In place; returns the frames handed back (the limiter delays them by 255 frames).
int32_t effect_engine_process(EffectEngine* engine, int16_t* samples, int32_t frames);
void effect_engine_destroy(EffectEngine* engine);
