/*
 * Drives an audio renderer without an output device: each test puts frames into a decoder's queue
 * by hand and then asks the renderer for an exact number of samples. What comes back is compared
 * sample by sample, while two callbacks record when sound stops or resumes flowing and when the
 * end is reached. Frames must be pushed before the pull that should hear them, because a pull on
 * an empty queue is answered with silence.
 */
#include "player/engine/AudioRenderer.h"
#include "player/engine/StreamDecoder.h"
#include "player/effects/AudioEffect.h"
#include "tests/player/engine/MediaFixtures.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lumora::test;

namespace {

// A renderer over a decoder that the test feeds by hand (8000 Hz mono), pulled directly.
struct HandFed : testing::Test {
    AVFormatContext* input = nullptr;
    StreamDecoder* decoder = nullptr;
    AudioRenderer* renderer = nullptr;
    // The flags in the order they were reported: 0 when the renderer ran dry, 1 when sound flows
    // again. Tests compare the whole list, so a repeated report fails them too.
    std::vector<int> buffering;
    int ends = 0;

    void SetUp() override
    {
        ASSERT_EQ(avformat_open_input(&input, mediaFixture("tone8k.wav").c_str(), nullptr, nullptr), 0);
        AudioFormat format{-1, -1, 1, 0};
        decoder = stream_decoder_open(input, 0, &format, 0, 0);
        ASSERT_NE(decoder, nullptr);
        renderer = audio_renderer_create(
            decoder, [](void* self) { ++static_cast<HandFed*>(self)->ends; },
            [](void* self, int flowing) { static_cast<HandFed*>(self)->buffering.push_back(flowing); }, this);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        // The renderer goes before the decoder it was created on, and the decoder before the input
        // it was opened on. A test that destroys the renderer itself sets the field to null, so no
        // stale pointer arrives here.
        audio_renderer_destroy(renderer);
        stream_decoder_close(decoder);
        avformat_close_input(&input);
    }
    void feed(std::vector<int16_t> samples, int64_t pts)
    {
        const size_t bytes = samples.size() * 2;
        // Header and samples share one allocation, so frame + 1 is the first sample byte and a
        // single free releases both. Nothing here frees the frame after the push.
        auto* frame = static_cast<DecodedFrame*>(std::calloc(1, sizeof(DecodedFrame) + bytes));
        frame->pts = pts;
        frame->size = int32_t(bytes);
        frame->data = reinterpret_cast<uint8_t*>(frame + 1);
        std::memcpy(frame->data, samples.data(), bytes);
        stream_decoder_push(decoder, frame);
    }
    std::vector<int16_t> pull(int samples)
    {
        // The filler is neither silence nor a value that the tests feed, so a sample the renderer
        // leaves unwritten shows up in the comparison.
        std::vector<int16_t> out(size_t(samples), 12345);
        // The renderer must report the full request as filled even when it has run dry and pads
        // with silence.
        EXPECT_EQ(audio_renderer_pull(renderer, reinterpret_cast<uint8_t*>(out.data()), samples * 2), samples * 2);
        return out;
    }
};

} // namespace

TEST_F(HandFed, AFrameLargerThanTheRequestIsSplitAcrossPullsWithoutLoss)
{
    std::vector<int16_t> ramp(5000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i);
    feed(ramp, 0);
    auto first = pull(4096);
    auto second = pull(4096);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), ramp.begin()));
    // The first pull took 4096 of the 5000 samples, so 904 are left for the second; its other 3192
    // must be zero.
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 904, ramp.begin() + 4096));
    EXPECT_TRUE(std::all_of(second.begin() + 904, second.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(HandFed, RunningDryIsReportedOnceAndFlowingAgainOnce)
{
    feed(std::vector<int16_t>(100, 7), 0);
    pull(200);
    // The first pull already ran dry after 100 samples. This one finds nothing at all and must not
    // add a second 0.
    pull(200);
    EXPECT_EQ(buffering, std::vector<int>{0});
    feed(std::vector<int16_t>(100, 7), 100);
    // Asks for just the 100 samples that were fed, so the renderer does not run dry again and the
    // list ends with the 1.
    pull(100);
    EXPECT_EQ(buffering, (std::vector<int>{0, 1}));
    EXPECT_EQ(ends, 0);
}

TEST_F(HandFed, TheEndIsReportedOnceItsLastBuffersWerePlayedAndTheClockRunsOnInSilence)
{
    feed(std::vector<int16_t>(800, 7), 500);
    // With the end flag set, an empty queue means the end and not a shortage, which is why the
    // buffering list must still be empty below.
    stream_decoder_set_eof(decoder, 1);
    pull(1000); // the last sound, then silence
    pull(800);
    pull(800);
    EXPECT_EQ(ends, 0); // the buffer with the last sound has not come back yet
    // The fourth pull: the end may be reported only now, three requests after the one that carried
    // the last sound.
    pull(800);
    EXPECT_EQ(ends, 1);
    // The position stays at the timestamp of the last frame while the clock keeps counting the
    // silence.
    EXPECT_EQ(audio_renderer_position(renderer), 500);
    const int64_t clock = audio_renderer_clock(renderer);
    pull(800); // 100 ms at 8000 Hz
    EXPECT_EQ(audio_renderer_clock(renderer), clock + 100);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(buffering.empty());
}

TEST_F(HandFed, GainSaturatesAndMuteRestoresTheGainOfBeforeTheFirstMute)
{
    audio_renderer_set_gain(renderer, 2.0f);
    feed({20000, -20000, 3, -3}, 0);
    // Doubling 20000 gives 40000, which must clamp to 32767 instead of wrapping to a negative
    // sample; -40000 clamps to -32768.
    EXPECT_EQ(pull(4), (std::vector<int16_t>{32767, -32768, 6, -6}));

    audio_renderer_set_gain(renderer, 0.5f);
    audio_renderer_mute(renderer, 1);
    // The second mute finds the renderer already muted and must not store that silence as the gain
    // to restore, or the unmute below would give 0 instead of 0.5.
    audio_renderer_mute(renderer, 1);
    feed({1000}, 10);
    EXPECT_EQ(pull(1), std::vector<int16_t>{0});
    audio_renderer_mute(renderer, 0);
    feed({1001, -1001}, 20);
    // Half of -1001 is -500.5; rounding down would give -501, so the negative sample tells
    // truncation from flooring.
    EXPECT_EQ(pull(2), (std::vector<int16_t>{500, -500})); // truncated toward zero
}

TEST_F(HandFed, EffectsTakeTheFiveSlotsAndNoMore)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(audio_renderer_add_effect(renderer, AUDIO_EFFECT_EQUALIZER), nullptr) << i;
    EXPECT_EQ(audio_renderer_add_effect(renderer, AUDIO_EFFECT_EQUALIZER), nullptr);
    EXPECT_EQ(audio_renderer_add_effect(nullptr, AUDIO_EFFECT_EQUALIZER), nullptr);
    // A single track has no second chain.
    EXPECT_EQ(audio_renderer_add_second_effect(renderer, AUDIO_EFFECT_REVERB), nullptr);
    // The slots are the renderer's: they go with it (TearDown).
}

// The backing-track tap follows what plays: frames as decoded, the silence handed out while
// there are none, and one call without samples when the renderer goes.
TEST_F(HandFed, TheTapHearsFramesSilenceAndTheEnd)
{
    std::vector<std::vector<int16_t>> heard;
    audio_renderer_set_tap(
        renderer,
        [](void* user, const void* samples, int32_t bytes) {
            auto* calls = static_cast<std::vector<std::vector<int16_t>>*>(user);
            const auto* first = static_cast<const int16_t*>(samples);
            // The closing call brings zero bytes, so the range is empty and an empty vector is
            // recorded for it.
            calls->emplace_back(first, first + bytes / 2);
            return bytes;
        },
        &heard);
    feed({7, 8}, 0);
    pull(4);
    // Destroyed before the comparison because the last tap call comes from here.
    audio_renderer_destroy(renderer);
    renderer = nullptr;
    // Four samples were asked for and two were fed: the frame, then two zeros of padding, then the
    // call without samples.
    const std::vector<std::vector<int16_t>> expected{{7, 8}, {0, 0}, {}};
    EXPECT_EQ(heard, expected);
}
