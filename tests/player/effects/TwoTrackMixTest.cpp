/*
 * Mixes a second track into a main one and checks weighting, saturation and block lengths. The mix
 * is written over the main block, with lengths given in bytes, while effects may first run on the
 * second track. Such effects can return fewer samples than they were given, so the mixer has to
 * bridge the gap without changing the length of the main block. A new mixer for each case keeps
 * held samples and volumes apart.
 */
#include "player/effects/AudioEffect.h"
#include "player/effects/TwoTrackMix.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Mixed {
    std::vector<int16_t> main;
    std::vector<int16_t> second;
};

// Takes both blocks by value, so the mixer can write into the copies while the caller's originals
// stay usable for comparison.
Mixed mixOnce(TwoTrackMix& mix, std::vector<int16_t> main, std::vector<int16_t> second)
{
    mix.mix(main.data(), int32_t(main.size() * 2), second.data(), int32_t(second.size() * 2));
    return {main, second};
}

} // namespace

TEST(TwoTrackMix, WeightsBothTracksAndSaturates)
{
    struct Case {
        const char* what;
        float mainVolume, secondVolume;
        int16_t main, second, expected;
    };
    // Each product is cut to a whole number before adding: 500.5 and 500.75 give 500 + 500 = 1000,
    // whereas adding first would give 1001. Infinity and NaN need their own handling because C++
    // leaves their direct conversion to an integer undefined.
    const Case cases[] = {
        {"equal volumes", 1.0f, 1.0f, 1000, 2000, 3000},
        {"weighted, each part truncated", 0.5f, 0.25f, 1001, 2003, 500 + 500},
        {"too loud", 1.0f, 1.0f, 30000, 20000, 32767},
        {"too low", 1.0f, 1.0f, -30000, -20000, -32768},
        {"infinite volume", std::numeric_limits<float>::infinity(), 0.0f, 100, 0, 32767},
        {"volume not a number", std::nanf(""), 0.0f, 100, 0, 0},
    };
    for (const Case& c : cases) {
        TwoTrackMix mix(44100, 2);
        mix.setMainVolume(c.mainVolume);
        mix.setSecondVolume(c.secondVolume);
        const Mixed out = mixOnce(mix, std::vector<int16_t>(64, c.main), std::vector<int16_t>(64, c.second));
        EXPECT_EQ(out.main, std::vector<int16_t>(64, c.expected)) << c.what;
    }
}

TEST(TwoTrackMix, BlocksOfDifferentLengthsStayUnmixed)
{
    TwoTrackMix mix(44100, 2);
    const std::vector<int16_t> main(64, 1000);
    // 64 samples against 32: the main track must come back whole, without even its first half
    // mixed.
    EXPECT_EQ(mixOnce(mix, main, std::vector<int16_t>(32, 2000)).main, main);
}

// The noise suppressor hands back less than a 1152-frame block at first, SoundTouch nothing
// while it fills up and larger new buffers later: the mixed block keeps its length, opens with
// silence and then carries the second track.
TEST(TwoTrackMix, ChainsThatHoldSamplesBackKeepTheBlockLength)
{
    constexpr int kFrames = 1152;
    constexpr int kBlocks = 6; // before the suppressor has learnt the steady tone as noise
    const std::vector<int16_t> tone = signals::sine(441, 12000, kBlocks * kFrames);
    for (const int kind : {AUDIO_EFFECT_NOISE_SUPPRESSION, AUDIO_EFFECT_VOICE_PITCH_TEMPO}) {
        TwoTrackMix mix(44100, 2);
        AudioEffect* effect = mix.addSecondEffect(kind);
        ASSERT_TRUE(effect);
        audio_effect_set(effect, EffectParams{{4, 4, 0, 12}}); // an octave up; the suppressor ignores it
        std::vector<int16_t> heard;
        for (int block = 0; block < kBlocks; ++block) {
            // Block offsets are doubled because a stereo frame takes two samples.
            std::vector<int16_t> second(tone.begin() + 2 * block * kFrames, tone.begin() + 2 * (block + 1) * kFrames);
            // The main track is silent, so whatever is heard comes from the second track.
            const Mixed out = mixOnce(mix, std::vector<int16_t>(2 * kFrames, 0), second);
            ASSERT_EQ(out.main.size(), size_t(2 * kFrames));
            heard.insert(heard.end(), out.main.begin(), out.main.end());
        }
        // The suppressor returns 512 of the first 1152 frames, leaving 640 frames of silence in
        // front; the 512 checked here lie within them.
        EXPECT_EQ(signals::rms(heard, 0, 2 * 512), 0.0) << kind;
        // Blocks 0 and 1 may still contain the start-up gap. From block 2 on, the second track
        // must be audible in each block, so a chain that keeps starving the mixer fails.
        for (int block = 2; block < kBlocks; ++block)
            EXPECT_GT(signals::rms(heard, 2 * block * kFrames, 2 * (block + 1) * kFrames), 1000.0) << kind << " " << block;
    }
}
