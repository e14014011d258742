/*
 * Runs effect slots through their whole life: create, set parameters, process blocks of 16-bit
 * samples, destroy. Parameters travel as one list of words, and a processed block comes back
 * either in the caller's buffer or in a new one, which the helpers hide from the tests. What a
 * setting did is judged mostly from the sound that comes out: its length, its pitch, its tail, or
 * its being equal to the input. One test shares a slot between two threads.
 */
#include "player/effects/AudioEffect.h"
#include "player/effects/NoiseSuppressor.h"
#include "tests/player/effects/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

struct EffectDeleter {
    void operator()(AudioEffect* e) const { audio_effect_destroy(e); }
};
using Effect = std::unique_ptr<AudioEffect, EffectDeleter>;

Effect make(int kind, int32_t rate = 44100, int32_t channels = 2)
{
    return Effect(audio_effect_create(kind, rate, channels));
}

// The first two words give the lengths of the two lists in bytes, then come the types, then the
// values. One type with ten values makes 13 words: 4, 40, the type and the ten values.
EffectParams block(std::vector<int32_t> types, std::vector<int32_t> values)
{
    EffectParams p{{int32_t(types.size() * 4), int32_t(values.size() * 4)}};
    p.words.insert(p.words.end(), types.begin(), types.end());
    p.words.insert(p.words.end(), values.begin(), values.end());
    return p;
}

// One block through the slot; what comes back, from the new buffer when there is one.
std::vector<int16_t> process(AudioEffect* effect, std::vector<int16_t> samples)
{
    // Both start at values that no good call leaves behind, so a call that forgets to write them
    // does not pass for one that made no new buffer.
    int16_t* fresh = reinterpret_cast<int16_t*>(1);
    int32_t bytes = -1;
    EXPECT_EQ(audio_effect_process(effect, samples.data(), int32_t(samples.size() * 2), &fresh, &bytes), 0);
    std::vector<int16_t> out(fresh ? fresh : samples.data(), (fresh ? fresh : samples.data()) + bytes / 2);
    // A new buffer is the caller's to free, and its samples have to be copied out first. With no
    // new buffer this frees null, which does nothing.
    std::free(fresh);
    return out;
}

// Counts on the first channel, stepping over the second. A sine changes sign twice a period, so
// 441 Hz gives about 882 a second.
int zero_crossings(const std::vector<int16_t>& stereo)
{
    int count = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        count += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return count;
}

// Whether the reverb tail is heard: an impulse, then the shortest comb delay behind the limiter.
bool reverb_heard(AudioEffect* effect)
{
    std::vector<int16_t> in(2 * 4096, 0);
    in[0] = in[1] = 16000;
    std::vector<int16_t> out = process(effect, in);
    // Listening starts at frame 1455 of 4096, after the impulse itself has passed. With the reverb
    // off the rest is exact silence, so any level above 0 is the tail.
    return signals::rms(out, 2 * (255 + 1200), out.size()) > 0;
}

} // namespace

TEST(AudioEffect, UnknownKindsAndRefusedFormatsGiveNoSlot)
{
    struct Case {
        int kind;
        int32_t rate, channels;
        bool made;
    };
    // The formats allowed depend on the kind: 0 refuses 16000 Hz and mono, while 2 takes 8000 Hz
    // mono. Kinds -1 and 6 lie just outside the range.
    const Case cases[] = {
        {-1, 44100, 2, false}, {6, 44100, 2, false}, {0, 16000, 2, false}, {0, 44100, 1, false},
        {0, 22050, 2, true},   {1, 44100, 2, true},  {2, 8000, 1, true},    {3, 44100, 2, true},
        {4, 44100, 0, false},  {5, 44100, 2, true},  {5, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.kind, c.rate, c.channels) != nullptr, c.made) << c.kind << " " << c.rate << " " << c.channels;
}

// The front end keeps sending parameters from its own thread while the chain that runs the
// slot goes away: its sets end with -2 and the slot it still holds passes blocks unchanged.
TEST(AudioEffect, AChainClosingItsSlotLeavesHoldersAClosedSlot)
{
    AudioEffect* slot = audio_effect_create(AUDIO_EFFECT_EQUALIZER, 44100, 2);
    ASSERT_TRUE(slot);
    // Taken before the thread starts, so that the slot outlives its destroy for as long as `held`
    // is there.
    AudioEffectHold held(audio_effect_retain(slot));
    std::atomic<int> sets{0};
    std::thread front([&] {
        // The loop ends when a set fails, which the destroy below brings about; joining before
        // that destroy would wait for ever.
        while (audio_effect_set(held.get(), block({0}, {50, 50, 0, 0, 0, 0, 0, 0, 0, 0})) == 0)
            ++sets;
    });
    const std::vector<int16_t> in = signals::sine(60, 10000, 1024);
    for (int i = 0; i < 200 || sets < 10; ++i)
        process(slot, in); // the chain's render thread
    audio_effect_destroy(slot);
    front.join();
    EXPECT_FALSE(audio_effect_is_open(held.get()));
    EXPECT_EQ(process(held.get(), in), in);
    EXPECT_EQ(audio_effect_set(held.get(), block({0}, std::vector<int32_t>(10, 0))), -2);
}

TEST(AudioEffect, AnAbsentOrDisabledSlotLeavesTheBlockAsItIs)
{
    EXPECT_EQ(audio_effect_set(nullptr, block({0}, {0})), -2);
    std::vector<int16_t> in = signals::sine(440, 10000, 256);
    EXPECT_EQ(process(nullptr, in), in);

    Effect eq = make(AUDIO_EFFECT_EQUALIZER);
    ASSERT_EQ(audio_effect_set(eq.get(), block({0}, {100, 100, 0, 0, 0, 0, 0, 0, 0, 0})), 0);
    // Once 0 has switched the slot off, 2 does not switch it on again. The gains set above outlast
    // this, as the block changes again after 1.
    for (int32_t flag : {0, 2}) {
        audio_effect_enable(eq.get(), flag);
        EXPECT_EQ(process(eq.get(), in), in) << flag;
    }
    audio_effect_enable(eq.get(), 1);
    EXPECT_NE(process(eq.get(), in), in);
}

TEST(AudioEffect, EqualiserBlocksApplyInOrderAndShortOrEmptyBlocksChangeNothing)
{
    const std::vector<int32_t> first = {100, 100, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<int32_t> second = {0, 0, 0, 0, -50, -50, 0, 0, 0, 0};
    std::vector<int32_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    std::vector<int16_t> in = signals::sine(1000, 10000, 1024);

    Effect two_sets = make(AUDIO_EFFECT_EQUALIZER);
    // Each type 0 takes ten values, so the second ten replace the first and the result matches a
    // slot that was given the second set alone.
    audio_effect_set(two_sets.get(), block({0, 0}, both));
    Effect last_only = make(AUDIO_EFFECT_EQUALIZER);
    audio_effect_set(last_only.get(), block({0}, second));
    EXPECT_EQ(process(two_sets.get(), in), process(last_only.get(), in));

    Effect untouched = make(AUDIO_EFFECT_EQUALIZER);
    EffectParams no_types = block({}, first);
    EffectParams lying = block({0}, {100, 100, 100}); // claims ten values, holds three
    lying.words[1] = 40;
    EffectParams truncated{{4}};
    // Values without a type, a length beyond the words held and a header cut to one word all
    // return 0, the same as a good block, but leave the sound untouched.
    for (const EffectParams* p : {&no_types, &lying, &truncated})
        EXPECT_EQ(audio_effect_set(untouched.get(), *p), 0);
    EXPECT_EQ(process(untouched.get(), in), in);
}

TEST(AudioEffect, ReverbKeysSwitchTheTailAndBandIndexesAreNotReadAsTypes)
{
    Effect reverb = make(AUDIO_EFFECT_REVERB);
    EXPECT_FALSE(reverb_heard(reverb.get()));
    audio_effect_set(reverb.get(), block({0}, {6, 100, 70}));
    EXPECT_TRUE(reverb_heard(reverb.get()));
    audio_effect_set(reverb.get(), block({0}, {0, 100, 150})); // key 0: off, the limiter stays
    EXPECT_FALSE(reverb_heard(reverb.get()));

    // Type 1 with two gains for bands 0 and 0; had those index entries been read as types,
    // the second would switch the reverb off again with the trailing zeros.
    audio_effect_set(reverb.get(), block({1, 0, 0, 0}, {2, 50, 60, 6, 100, 70, 0, 0, 0}));
    // Type 1 uses up 2, 50, 60 and the two index entries after it, so the last type, 0, reads 6,
    // 100, 70 and turns the tail on.
    EXPECT_TRUE(reverb_heard(reverb.get()));
}

TEST(AudioEffect, PitchAloneDrivesSoundTouchAndAnOctaveUpDoublesTheTone)
{
    Effect touch = make(AUDIO_EFFECT_PITCH_TEMPO);
    std::vector<int16_t> in = signals::sine(441, 12000, 44100);
    audio_effect_set(touch.get(), block({2}, {150}));
    EXPECT_EQ(process(touch.get(), in), in); // tempo without pitch: nothing happens

    // The tempo of 150 set earlier was kept and takes effect now that the pitch is not 0.
    audio_effect_set(touch.get(), block({0}, {12}));
    std::vector<int16_t> out;
    for (int i = 0; i < 4; ++i) {
        std::vector<int16_t> part = process(touch.get(), in);
        out.insert(out.end(), part.begin(), part.end());
    }
    // Tempo 1.5 and an octave up: two thirds of the frames, at twice the frequency.
    const double seconds = out.size() / 2 / 44100.0;
    // Four seconds go in and about 2.67 come out; the margin allows for frames SoundTouch still
    // holds back.
    EXPECT_NEAR(seconds, 4 / 1.5, 0.15);
    EXPECT_NEAR(zero_crossings(out) / seconds, 2 * 882, 40);

    audio_effect_set(touch.get(), block({0}, {0}));
    EXPECT_EQ(process(touch.get(), in), in);
}

TEST(AudioEffect, PitchesRatesAndTemposSoundTouchCannotTakeAreIgnored)
{
    Effect touch = make(AUDIO_EFFECT_PITCH_TEMPO);
    std::vector<int16_t> in = signals::sine(441, 12000, 4410);
    for (int32_t pitch : {25, -25, 100000})
        audio_effect_set(touch.get(), block({0}, {pitch}));
    EXPECT_EQ(process(touch.get(), in), in); // pitch still 0

    // One value for each type: pitch 12 is good and makes SoundTouch run, while rate 0 and tempos
    // -50 and 1000000 are refused. A pitch change alone keeps the length, so a ratio near 1 shows
    // that none of them was taken.
    audio_effect_set(touch.get(), block({0, 1, 2, 2}, {12, 0, -50, 1000000}));
    size_t frames = 0;
    for (int i = 0; i < 20; ++i)
        frames += process(touch.get(), in).size() / 2;
    EXPECT_NEAR(frames / (20.0 * 4410), 1.0, 0.1); // rate and tempo stayed 1
}

TEST(AudioEffect, ASlowerTempoHandsBackLargerNewBuffers)
{
    Effect touch = make(AUDIO_EFFECT_VOICE_PITCH_TEMPO);
    // The pitch of 1 is there to get the tempo applied at all; half tempo then gives twice the
    // frames.
    audio_effect_set(touch.get(), block({0, 2}, {1, 50}));
    std::vector<int16_t> in = signals::sine(441, 12000, 4410);
    size_t frames = 0, larger = 0;
    for (int i = 0; i < 40; ++i) {
        size_t got = process(touch.get(), in).size() / 2;
        frames += got;
        larger += got > 4410;
    }
    EXPECT_GT(larger, 0u);
    EXPECT_NEAR(frames / (40.0 * 4410), 2.0, 0.1);
}

TEST(AudioEffect, TheNoiseSlotGivesBackEveryBlockAtItsLengthOneFrameLater)
{
    for (int32_t channels : {1, 2}) {
        Effect slot = make(AUDIO_EFFECT_NOISE_SUPPRESSION, 44100, channels);
        std::unique_ptr<NoiseSuppressor, void (*)(NoiseSuppressor*)> alone(noise_suppressor_create(44100, channels),
                                                                          noise_suppressor_destroy);
        std::vector<int16_t> in = signals::noise(3000, 1152 * 2 * 20, 11);
        std::vector<int16_t> expected, out;
        for (size_t i = 0; i < in.size(); i += 2304) {
            std::vector<int16_t> piece(in.begin() + i, in.begin() + i + 2304);
            noise_suppressor_process(alone.get(), piece.data(), 2304, expected);
            std::vector<int16_t> back = process(slot.get(), piece);
            ASSERT_EQ(back.size(), piece.size());
            out.insert(out.end(), back.begin(), back.end());
        }
        const size_t lag = 1023 * (channels == 2 ? 2 : 1);
        // The comparison below reads out.size() - lag samples of `expected`, so it must hold at
        // least that many. The slot fills the wait with 1023 frames of silence, 2046 samples in
        // stereo.
        ASSERT_GT(expected.size() + lag, out.size());
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + lag), std::vector<int16_t>(lag, 0));
        EXPECT_TRUE(std::equal(out.begin() + lag, out.end(), expected.begin())) << channels;
    }
}

TEST(AudioEffect, HostileBlocksAndOddSizesNeverReachOutsideTheirBuffers)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> word(-3, 12), size(0, 24), big(-100000, 100000);
    for (int kind = 0; kind <= AUDIO_EFFECT_NOISE_SUPPRESSION; ++kind) {
        Effect effect = make(kind);
        ASSERT_NE(effect, nullptr) << kind;
        for (int round = 0; round < 200; ++round) {
            EffectParams params;
            const int length = size(random);
            // The first two words are the list lengths, so they get wild values of either sign;
            // the rest stay small enough to hit real types and counts.
            for (int i = 0; i < length; ++i)
                params.words.push_back(i < 2 ? big(random) : word(random));
            if (kind == AUDIO_EFFECT_PITCH_TEMPO && length > 3)
                params.words[length - 1] = big(random); // out-of-range pitches, rates and tempos
            audio_effect_set(effect.get(), params);
            std::vector<int16_t> samples = signals::noise(8000, 1 + size(random) * 37, round);
            int16_t* fresh = nullptr;
            int32_t bytes = 0;
            // Odd rounds pass a byte count that ends in the middle of a sample, and the sample
            // counts, 1 + 37n, often end in the middle of a stereo frame.
            audio_effect_process(effect.get(), samples.data(), int32_t(samples.size() * 2 - round % 2), &fresh, &bytes);
            EXPECT_GE(bytes, 0);
            // Without a new buffer the result lies in `samples`, so it cannot be longer than what
            // that holds.
            if (!fresh) {
                EXPECT_LE(size_t(bytes), samples.size() * 2);
            }
            std::free(fresh);
        }
    }
}
