/*
 * Runs short synthetic tones and square waves through the effect engine, and raw fixed-point
 * samples through the peak limiter, then checks delay, level, sign and reset behaviour. The engine
 * and limiter keep state between calls, so each test starts from a fresh one. Blocks are processed
 * in place, which is why the engine tests copy the input first whenever they compare output with
 * it.
 */
#include "player/effects/EffectEngine.h"
#include "player/effects/FixedPoint.h"
#include "player/effects/PeakLimiter.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Look-ahead in frames: what enters at frame i leaves at frame i + 255. In an interleaved stereo
// buffer that is an offset of 510 samples.
constexpr int kDelay = 255;

struct EngineDeleter {
    void operator()(EffectEngine* e) const { effect_engine_destroy(e); }
};
using Engine = std::unique_ptr<EffectEngine, EngineDeleter>;

Engine make_engine()
{
    return Engine(effect_engine_create());
}

} // namespace

TEST(EffectEngine, WithEverySwitchOffASineComesOut255FramesLaterAtThe998IdleGain)
{
    Engine engine = make_engine();
    std::vector<int16_t> in = signals::sine(1000, 16384, 2048);
    std::vector<int16_t> out = in;
    ASSERT_EQ(effect_engine_process(engine.get(), out.data(), 2048), 2048);

    for (size_t i = 0; i < 2 * kDelay; ++i)
        ASSERT_EQ(out[i], 0) << i;
    // The limiter's attack weights sum to 0.9998, so its idle gain settles at 0.998.
    for (size_t i = 0; i + 2 * kDelay < out.size(); ++i)
        ASSERT_NEAR(out[i + 2 * kDelay], in[i] * 0.998, 3.0) << i;
}

TEST(EffectEngine, AFullScaleSquareTwiceAmplifiedIsLimitedWithoutWrapping)
{
    Engine engine = make_engine();
    effect_engine_set_switch(engine.get(), EFFECT_SWITCH_REVERB, 1);
    effect_engine_set_reverb(engine.get(), 7, 1.0f, 0.0f); // dry x 2, no wet
    const int frames = 4096, period = 200;
    std::vector<int16_t> in = signals::square(period, frames);
    std::vector<int16_t> out = in;
    effect_engine_process(engine.get(), out.data(), frames);

    // The first 300 frames are skipped so that the limiter has settled. With half periods of 100
    // frames, 300 to 309 are skipped too and 310 to 399 are checked.
    for (int i = 300; i + kDelay < frames; ++i) {
        if (i % (period / 2) < 10)
            continue; // the limiter ramps around each edge
        // Both checks are needed to catch wrapping. 32767 doubled is 65534, which wraps to -2 and
        // flips the sign; -32768 doubled wraps to 0, which passes the sign test and fails only on
        // magnitude.
        ASSERT_EQ(out[2 * (i + kDelay)] > 0, in[2 * i] > 0) << i;
        ASSERT_GE(std::abs(out[2 * (i + kDelay)]), 30000) << i;
    }
}

TEST(EffectEngine, RatesBelow22050AreRefusedAndEveryRateOrSwitchChangeResets)
{
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; those calling the
        // switch setter return 0 themselves to fit the signature.
        int (*change)(EffectEngine*);
        int result;
        bool resets;
    };
    const Case cases[] = {
        {"16000 Hz", [](EffectEngine* e) { return effect_engine_set_sample_rate(e, 16000); }, -1, false},
        {"48000 Hz", [](EffectEngine* e) { return effect_engine_set_sample_rate(e, 48000); }, 0, true},
        {"same rate", [](EffectEngine* e) { return effect_engine_set_sample_rate(e, 44100); }, 0, false},
        {"switch 0x1002", [](EffectEngine* e) { effect_engine_set_switch(e, 0x1002, 1); return 0; }, 0, true},
        {"low-pass off", [](EffectEngine* e) { effect_engine_set_switch(e, EFFECT_SWITCH_LOW_PASS, 0); return 0; }, 0, true},
    };
    for (const Case& c : cases) {
        Engine engine = make_engine();
        // 512 frames are more than the 255 of look-ahead, so the tone fills it before the change
        // is made.
        std::vector<int16_t> warm = signals::sine(440, 10000, 512);
        effect_engine_process(engine.get(), warm.data(), 512);
        EXPECT_EQ(c.change(engine.get()), c.result) << c.what;

        // A reset empties the limiter's look-ahead, so the next block starts with silence.
        std::vector<int16_t> next = signals::sine(440, 10000, 64);
        // 64 frames are fewer than the look-ahead, so this block can only hold audio left from the
        // warm-up: silence proves a reset, sound proves there was none.
        effect_engine_process(engine.get(), next.data(), 64);
        EXPECT_EQ(signals::rms(next, 0, next.size()) == 0.0, c.resets) << c.what;
    }
}

TEST(EffectEngine, OnlyStereoIsAccepted)
{
    EXPECT_EQ(effect_engine_check_channels(2), 0);
    EXPECT_EQ(effect_engine_check_channels(1), -1);
    EXPECT_EQ(effect_engine_check_channels(6), -1);
}

TEST(PeakLimiter, ABurstAboveFullScaleIsHeldBelowTheThresholdAheadOfItsArrival)
{
    PeakLimiter limiter;
    peak_limiter_reset(&limiter);
    const int32_t quiet = kQ24One / 2, loud = 4 * kQ24One;
    std::vector<int32_t> in(2000, quiet);
    std::fill(in.begin() + 600, in.begin() + 900, loud);
    std::vector<int32_t> out;
    for (int32_t s : in)
        out.push_back(peak_limiter_run(&limiter, s));
    // Earlier outputs come from the still empty look-ahead and would fail the check for values
    // above 0.
    for (size_t i = kDelay; i < out.size(); ++i) {
        ASSERT_LE(std::abs(out[i]), kQ24One - 1) << i;
        ASSERT_GT(out[i], 0) << i;
    }
    // The loud part comes out near the threshold; the quiet part before it is already lowered.
    EXPECT_GT(out[700 + kDelay], kQ24One * 0.95);
    // The burst enters at 600 and leaves at 855. Output 845 is still quiet input, yet it must
    // already be under half its level for the gain to be low enough in time.
    EXPECT_LT(out[590 + kDelay], quiet / 2);
    // After the burst the gain is released slowly, 0.0001 per sample.
    EXPECT_GT(out[1999], out[1300]);
    EXPECT_LT(out[1999], quiet);
}
