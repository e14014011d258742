/*
 * Processes interleaved 16-bit stereo in place by widening it to Q24, running the stages that are
 * switched on, limiting the result and narrowing it again. The order is fixed: low-pass, reverb,
 * level, limiter. The stages carry history from block to block, so a new rate or a switch call
 * clears it through effect_engine_reset. There is no lock here, so calls on one engine must not
 * overlap.
 */
#include "player/effects/EffectEngine.h"

#include "player/effects/Biquad.h"
#include "player/effects/LevelStage.h"
#include "player/effects/PeakLimiter.h"
#include "player/effects/ReverbStage.h"

#include <new>
#include <vector>

namespace {

// Entry i belongs to switches[i], so both have kSwitchCount places.
constexpr int kSwitchIds[] = {0x1001, 0x2001, 0x1003, 0x2002, 0x2003, 0x1004};
constexpr int kSwitchCount = 6;
constexpr int32_t kMinimumRate = 22050;
constexpr float kLowPassCutoff = 8000.0f;
constexpr int kInitialFrames = 1024;

} // namespace

struct EffectEngine {
    std::vector<int32_t> work; // the block in Q24
    Biquad low_pass[2];
    LevelStage level;
    ReverbStage reverb;
    PeakLimiter limiter[2];
    int32_t sample_rate = 44100;
    bool switches[kSwitchCount] = {};
};

namespace {

bool switched_on(const EffectEngine* e, int id)
{
    for (int i = 0; i < kSwitchCount; ++i)
        if (kSwitchIds[i] == id)
            return e->switches[i];
    return false;
}

// One filter per channel, so the two keep separate histories. Designing also zeroes them, so
// effect_engine_reset uses this to clear the filters.
void design_low_pass(EffectEngine* e)
{
    for (Biquad& filter : e->low_pass)
        biquad_design(&filter, BIQUAD_LOW_PASS, 0.0, kLowPassCutoff, e->sample_rate, 1.0, false);
}

} // namespace

EffectEngine* effect_engine_create()
{
    auto* e = new (std::nothrow) EffectEngine();
    if (!e)
        return nullptr;
    try {
        // The vector allocates by itself and throws, which the nothrow new above does not cover.
        e->work.resize(2 * kInitialFrames);
    } catch (const std::bad_alloc&) {
        delete e;
        return nullptr;
    }
    level_stage_init(&e->level);
    reverb_stage_init(&e->reverb);
    design_low_pass(e);
    for (PeakLimiter& limiter : e->limiter)
        peak_limiter_reset(&limiter);
    return e;
}

int effect_engine_check_channels(int channels)
{
    return channels == 2 ? 0 : -1;
}

int effect_engine_set_sample_rate(EffectEngine* e, int32_t rate)
{
    if (!e)
        return 0;
    if (rate < kMinimumRate)
        return -1;
    if (rate != e->sample_rate) {
        e->sample_rate = rate;
        design_low_pass(e);
        level_stage_set_rate(&e->level, rate);
        reverb_stage_set_rate(&e->reverb, rate);
        effect_engine_reset(e);
    }
    return 0;
}

void effect_engine_set_switch(EffectEngine* e, int id, int flag)
{
    if (!e)
        return;
    for (int i = 0; i < kSwitchCount; ++i)
        if (kSwitchIds[i] == id)
            e->switches[i] = flag != 0;
    effect_engine_reset(e);
}

void effect_engine_set_reverb(EffectEngine* e, int key, float level1, float level2)
{
    if (!e)
        return;
    reverb_stage_set_preset(&e->reverb, key);
    reverb_stage_set_level1(&e->reverb, level1);
    reverb_stage_set_level2(&e->reverb, level2);
}

void effect_engine_reset(EffectEngine* e)
{
    if (!e)
        return;
    design_low_pass(e);
    level_stage_reset(&e->level);
    reverb_stage_mute(&e->reverb);
    for (PeakLimiter& limiter : e->limiter)
        peak_limiter_reset(&limiter);
}

int32_t effect_engine_process(EffectEngine* e, int16_t* samples, int32_t frames)
{
    if (!e || !samples || frames <= 0)
        return 0;
    const size_t count = 2 * static_cast<size_t>(frames);
    // Grows for a block of more than 1024 frames and keeps the larger size, so later blocks
    // allocate only if they are bigger still.
    if (e->work.size() < count) {
        try {
            e->work.resize(count);
        } catch (const std::bad_alloc&) {
            return frames; // the block passes unchanged
        }
    }
    int32_t* work = e->work.data();
    // 512 is 2^9, which takes 16-bit full scale, 32768, to 2^24, or 1.0 in Q24; a sample of 16384
    // becomes 8388608.
    for (size_t i = 0; i < count; ++i)
        work[i] = samples[i] * 512;

    // In the loop, i & 1 picks the channel: even indexes use filter 0, odd ones filter 1.
    if (switched_on(e, EFFECT_SWITCH_LOW_PASS))
        for (size_t i = 0; i < count; ++i)
            work[i] = biquad_run(&e->low_pass[i & 1], work[i]);
    if (switched_on(e, EFFECT_SWITCH_REVERB))
        reverb_stage_process(&e->reverb, work, frames);
    if (switched_on(e, EFFECT_SWITCH_LEVEL))
        level_stage_process(&e->level, work, frames);
    // Shifting by 9 undoes the 512. Nothing clamps afterwards, so the cast counts on the limiter's
    // output staying in range. The limiter runs even with every switch off, so its delay does not
    // come and go with the switches.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(peak_limiter_run(&e->limiter[i & 1], work[i]) >> 9);
    return frames;
}

void effect_engine_destroy(EffectEngine* e)
{
    delete e;
}
