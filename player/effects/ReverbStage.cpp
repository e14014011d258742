/*
 * Adds reverberation to stereo Q24 frames. The two inputs are summed and scaled down, then for
 * each channel fed to eight combs in parallel and four all-passes in series; the results are
 * cross-mixed by width and added to the dry signal. Presets and levels write the core parameters,
 * from which update derives the values the loop uses. If a delay line could not be allocated,
 * ready stays false and processing leaves the frames untouched.
 */
#include "player/effects/ReverbStage.h"

#include "player/effects/FixedPoint.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kFixedGain = 251658;    // 0.015
constexpr int32_t kScaleRoom = 4697621;   // 0.28
constexpr int32_t kOffsetRoom = 11744052; // 0.7
constexpr int32_t kScaleDamp = 6710887;   // 0.4
constexpr int32_t kHalf = kQ24One / 2;

// Fixed whatever the sample rate; the right channel's lengths are the left's plus 23.
constexpr int32_t kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int32_t kStereoSpread = 23;

struct Preset {
    int key;
    float room, width, damp;
};
constexpr Preset kPresets[] = {
    {0, 0.4f, 0.5f, 0.4f}, {2, 0.1f, 0.6f, 0.6f}, {3, 0.3f, 0.9f, 0.8f},
    {6, 0.6f, 1.0f, 0.4f}, {7, 0.8f, 1.0f, 0.3f},
};

// Returns a zeroed line, or null when memory runs out; core_init records the failure in ready
// instead of throwing.
std::unique_ptr<int32_t[]> allocate(int32_t length)
{
    return std::unique_ptr<int32_t[]>(new (std::nothrow) int32_t[length]());
}

// Derives the wet mix and the combs' loop values from the parameters.
void update(ReverbCore* c)
{
    // Width divides the wet level between a channel's own reverb and the other's: 1.0 gives all
    // and nothing, 0.5 gives 0.75 and 0.25, and 0 gives equal halves, which is mono.
    c->wet1 = q24_mul(c->wet, c->width / 2 + kHalf);
    c->wet2 = q24_mul(c->wet, (kQ24One - c->width) / 2);
    for (auto& channel : c->comb)
        for (ReverbComb& comb : channel) {
            comb.feedback = c->room_size;
            comb.damp1 = c->damping;
            comb.damp2 = kQ24One - c->damping;
        }
}

void core_init(ReverbCore* c)
{
    c->ready = true;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i) {
            ReverbComb& comb = c->comb[ch][i];
            comb.length = kCombLengths[i] + ch * kStereoSpread;
            comb.buffer = allocate(comb.length);
            c->ready = c->ready && comb.buffer;
        }
        for (int i = 0; i < 4; ++i) {
            ReverbAllPass& pass = c->all_pass[ch][i];
            pass.length = kAllPassLengths[i] + ch * kStereoSpread;
            pass.buffer = allocate(pass.length);
            c->ready = c->ready && pass.buffer;
        }
    }
    c->input_gain = kFixedGain;
}

void set_room(ReverbCore* c, float value)
{
    // A room of 0.4 gives 0.4 * 0.28 + 0.7 = 0.812. The largest preset, 0.8, gives 0.924, still
    // below 1, so the echoes die away.
    c->room_size = q24_mul(q24_from_float(value), kScaleRoom) + kOffsetRoom;
    update(c);
}

void set_damp(ReverbCore* c, float value)
{
    c->damping = q24_mul(q24_from_float(value), kScaleDamp);
    update(c);
}

void set_width(ReverbCore* c, float value)
{
    c->width = q24_from_float(value);
    update(c);
}

int32_t comb_run(ReverbComb& comb, int32_t input)
{
    // The slot is read before it is overwritten, which makes the delay exactly one buffer length.
    int32_t out = comb.buffer[comb.index];
    // A one-pole low-pass inside the loop: high frequencies fade faster with each pass as damping
    // grows. The two weights add up to 1.0, so low frequencies keep their level.
    comb.filter_store = q24_mul(out, comb.damp2) + q24_mul(comb.filter_store, comb.damp1);
    comb.buffer[comb.index] = input + q24_mul(comb.filter_store, comb.feedback);
    if (++comb.index >= comb.length)
        comb.index = 0;
    return out;
}

int32_t all_pass_run(ReverbAllPass& pass, int32_t x)
{
    int32_t buffered = pass.buffer[pass.index];
    // Half of the delayed value goes back into the line, while the output subtracts the input;
    // this spreads echoes out in time.
    pass.buffer[pass.index] = x + q24_mul(buffered, kHalf);
    if (++pass.index >= pass.length)
        pass.index = 0;
    return buffered - x;
}

} // namespace

// Must run before the other calls, since it creates the buffers they test for. It ends with the
// wet level at 0 and the dry level at 0.5 * 2 = 1.0, so the signal passes unchanged until level 2
// is set.
void reverb_stage_init(ReverbStage* s)
{
    core_init(&s->core);
    s->room = s->width = s->damp = 0.0f;
    set_room(&s->core, 0.0f);
    set_width(&s->core, 0.0f);
    set_damp(&s->core, 0.0f);
    s->core.wet = 0;
    update(&s->core);
    reverb_stage_set_level1(s, 0.5f);
    reverb_stage_mute(s);
    s->sample_rate = 44100;
}

void reverb_stage_set_preset(ReverbStage* s, int key)
{
    // An unknown key falls back to the first preset.
    Preset preset = kPresets[0];
    for (const Preset& p : kPresets)
        if (p.key == key)
            preset = p;
    s->room = preset.room;
    s->width = preset.width;
    s->damp = preset.damp;
    // The chosen values are stored even without buffers; just the core is left alone.
    if (!s->core.ready)
        return;
    set_room(&s->core, s->room);
    set_width(&s->core, s->width);
    set_damp(&s->core, s->damp);
}

void reverb_stage_set_level1(ReverbStage* s, float level)
{
    if (s->core.ready)
        s->core.dry = q24_from_float(level) * 2;
}

void reverb_stage_set_level2(ReverbStage* s, float level)
{
    if (!s->core.ready)
        return;
    // Level 2 counts three times, so 0.5 becomes a wet gain of 1.5. The update call is needed
    // because processing reads wet1 and wet2, not wet.
    s->core.wet = q24_from_float(level) * 3;
    update(&s->core);
}

void reverb_stage_mute(ReverbStage* s)
{
    if (!s->core.ready)
        return;
    // Clears the tail: the delay lines and the damping filters' memory. The indexes can stay where
    // they are, since an all-zero line sounds the same from any position.
    for (auto& channel : s->core.comb)
        for (ReverbComb& comb : channel) {
            std::memset(comb.buffer.get(), 0, sizeof(int32_t) * comb.length);
            comb.filter_store = 0;
        }
    for (auto& channel : s->core.all_pass)
        for (ReverbAllPass& pass : channel)
            std::memset(pass.buffer.get(), 0, sizeof(int32_t) * pass.length);
}

void reverb_stage_set_rate(ReverbStage* s, int32_t rate)
{
    // The delay lengths do not follow the rate, so a change just drops the tail recorded at the
    // old one.
    if (rate == s->sample_rate)
        return;
    s->sample_rate = rate;
    reverb_stage_mute(s);
}

void reverb_stage_process(ReverbStage* s, int32_t* frames, int32_t n)
{
    ReverbCore& c = s->core;
    if (!c.ready)
        return;
    for (int32_t i = 0; i < n; ++i) {
        int32_t& left = frames[2 * i];
        int32_t& right = frames[2 * i + 1];
        // The sum is taken in 64 bits, as two loud channels could exceed 32.
        int32_t input = q24_mul(int64_t(left) + right, c.input_gain);
        int32_t out[2] = {0, 0};
        for (int ch = 0; ch < 2; ++ch) {
            for (ReverbComb& comb : c.comb[ch])
                out[ch] += comb_run(comb, input);
            // Each all-pass takes the output of the one before it, unlike the combs, whose outputs
            // are summed.
            for (ReverbAllPass& pass : c.all_pass[ch])
                out[ch] = all_pass_run(pass, out[ch]);
        }
        int32_t dry_left = q24_mul(left, c.dry);
        int32_t dry_right = q24_mul(right, c.dry);
        left = q24_mul(out[0], c.wet1) + q24_mul(out[1], c.wet2) + dry_left;
        right = q24_mul(out[1], c.wet1) + q24_mul(out[0], c.wet2) + dry_right;
    }
}
