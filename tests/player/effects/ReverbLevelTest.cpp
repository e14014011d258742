/*
 * Checks the reverb's derived settings and timing, and the gain ramp of the level stage, by
 * reading their internal fields as well as their output. Both stages work in place on interleaved
 * stereo in Q24 fixed point, where 1.0 is 2^24. They must be initialised before use and carry
 * state from block to block: the reverb its tail, the level stage its gains and a block counter.
 * Reverb settings are made after initialisation, so the tests follow that order.
 */
#include "player/effects/FixedPoint.h"
#include "player/effects/LevelStage.h"
#include "player/effects/ReverbStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The divisor is 2^24, a power of two, so the conversion to double is exact.
double q24(int32_t v)
{
    return v / 16777216.0;
}

} // namespace

TEST(ReverbStage, PresetsAndLevelsGiveTheCoreItsRoomDampWidthAndMix)
{
    struct Case {
        int key;
        float level1, level2;
        double room_size, damping, width, wet1, wet2, dry;
    };
    // Dry is 2 x level1 and the total wet is 3 x level2, split by width into wet x (width / 2 +
    // 0.5) and the remainder. For key 2, 3 x 0.2 = 0.6 and a width of 0.6 give 0.6 x 0.8 and 0.6 x
    // 0.2. At width 1 the second part vanishes.
    const Case cases[] = {
        {6, 1.0f, 0.7f, 0.868, 0.16, 1.0, 2.1, 0.0, 2.0},
        {90, 0.5f, 0.5f, 0.812, 0.16, 0.5, 1.5 * 0.75, 1.5 * 0.25, 1.0}, // unknown: the row of key 0
        {0, 0.5f, 0.5f, 0.812, 0.16, 0.5, 1.5 * 0.75, 1.5 * 0.25, 1.0},
        {2, 1.0f, 0.2f, 0.728, 0.24, 0.6, 0.6 * 0.8, 0.6 * 0.2, 2.0},
        {3, 1.0f, 0.2f, 0.784, 0.32, 0.9, 0.6 * 0.95, 0.6 * 0.05, 2.0},
        {7, 1.0f, 0.2f, 0.924, 0.12, 1.0, 0.6, 0.0, 2.0},
    };
    for (const Case& c : cases) {
        auto stage = std::make_unique<ReverbStage>();
        reverb_stage_init(stage.get());
        reverb_stage_set_preset(stage.get(), c.key);
        reverb_stage_set_level1(stage.get(), c.level1);
        reverb_stage_set_level2(stage.get(), c.level2);
        const ReverbCore& core = stage->core;
        ASSERT_TRUE(core.ready);
        EXPECT_NEAR(q24(core.room_size), c.room_size, 1e-6) << c.key;
        EXPECT_NEAR(q24(core.damping), c.damping, 1e-6) << c.key;
        EXPECT_NEAR(q24(core.width), c.width, 1e-6) << c.key;
        EXPECT_NEAR(q24(core.wet1), c.wet1, 1e-6) << c.key;
        EXPECT_NEAR(q24(core.wet2), c.wet2, 1e-6) << c.key;
        EXPECT_NEAR(q24(core.dry), c.dry, 1e-6) << c.key;
        // Looks at the second side's last comb, so an update that stopped at the first comb or
        // first side would be noticed.
        EXPECT_EQ(core.comb[1][7].feedback, core.room_size);
        EXPECT_EQ(core.comb[0][0].damp2, kQ24One - core.damping);
    }
}

TEST(ReverbStage, AnImpulseReachesEachSideAfterItsShortestCombAndTheTailIsMutedOnReset)
{
    auto stage = std::make_unique<ReverbStage>();
    reverb_stage_init(stage.get());
    reverb_stage_set_preset(stage.get(), 6); // width 1: no cross-feed
    // With the dry signal off, the impulse itself does not appear at frame 0 and the first nonzero
    // sample is reverb.
    reverb_stage_set_level1(stage.get(), 0.0f);
    reverb_stage_set_level2(stage.get(), 1.0f);
    const int frames = 4000;
    std::vector<int32_t> block(2 * frames, 0);
    // Only the left sample of frame 0 is set; sound on the right therefore shows that both sides
    // are fed from the same input.
    block[0] = kQ24One / 2;

    reverb_stage_process(stage.get(), block.data(), frames);
    // Returns the first nonzero frame of one side, or -1 if it stays silent, which fails the
    // comparison.
    auto first_sound = [&](int channel) {
        for (int i = 0; i < frames; ++i)
            if (block[2 * i + channel] != 0)
                return i;
        return -1;
    };
    EXPECT_EQ(first_sound(0), 1116);
    // The right side's delays are 23 frames longer, 1116 + 23 = 1139, which sets the two sides
    // apart.
    EXPECT_EQ(first_sound(1), 1139);

    reverb_stage_mute(stage.get());
    std::vector<int32_t> silence(2 * frames, 0);
    // After 4000 frames the tail is still ringing, so without the mute it would leak into this
    // silent block.
    reverb_stage_process(stage.get(), silence.data(), frames);
    EXPECT_EQ(silence, std::vector<int32_t>(2 * frames, 0));
}

TEST(LevelStage, SilenceRampsBothGainsBySixteenthsUpToTheMaximumAndHoldsThere)
{
    LevelStage stage;
    level_stage_init(&stage);
    const int n = 256;
    std::vector<int32_t> block(2 * n, 0);
    level_stage_process(&stage, block.data(), n);

    // First block: level -77 dB, correction 38.5 at 1% strength; ramp length 44100 / 40.
    const double d = 0.385, e = d * 0.01;
    // The target comes to about 1.0452. A rising gain moves by a sixteenth of the normal ramp
    // step, so 256 frames bring it only to about 1.00066.
    const double target = std::pow(10.0, (d - 50 * e * e) * 0.05);
    const double step = (target - 1.0) / 1102 / 16;
    EXPECT_NEAR(q24(stage.gain[0]), 1.0 + n * step, 1e-5);
    EXPECT_EQ(stage.gain[0], stage.gain[1]);

    // Far more blocks than needed, to show that the gain stops at 4.0 and the counter at 100
    // instead of running on.
    for (int i = 0; i < 2000; ++i)
        level_stage_process(&stage, block.data(), n);
    EXPECT_EQ(stage.gain[0], 4 * kQ24One);
    EXPECT_EQ(stage.gain[1], 4 * kQ24One);
    EXPECT_EQ(stage.block_counter, 100);
}

TEST(LevelStage, TheCorrectionGrowsOverTheFirstHundredBlocksAfterAReset)
{
    // A loud steady tone: the gain falls towards a target that deepens block by block.
    LevelStage stage;
    level_stage_init(&stage);
    const int n = 2048; // above the ramp length: a falling gain reaches its target in the block
    std::vector<int32_t> tone(2 * n);
    auto gain_after = [&](int blocks) {
        level_stage_reset(&stage);
        // The tone is written anew for each block because processing overwrites it. It restarts at
        // phase 0, so the blocks are identical and only the counter can change the target.
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < n; ++i)
                tone[2 * i] = tone[2 * i + 1] = static_cast<int32_t>(kQ24One * 0.9 * std::sin(2 * M_PI * 2200 * i / 44100.0));
            level_stage_process(&stage, tone.data(), n);
        }
        return q24(stage.gain[0]);
    };
    // In decibels the expected gains are about -0.05, -2.4 and -4.9, close to 1, 50 and 100
    // percent of the full correction.
    const double g1 = gain_after(1), g50 = gain_after(50), g100 = gain_after(100), g150 = gain_after(150);
    EXPECT_NEAR(g1, 0.9945, 0.002);
    EXPECT_NEAR(g50, 0.757, 0.01);
    EXPECT_NEAR(g100, 0.57, 0.01);
    EXPECT_NEAR(g150, g100, 1e-4); // full size from the hundredth block on
}
