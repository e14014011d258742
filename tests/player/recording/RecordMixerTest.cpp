/*
 * Writes known tones into a RecordMixer as backing track and voice, finishes the recording and
 * decodes the resulting file to see which tone landed in which stream, how long it lasts and how
 * strong it is. Music goes in by direct calls; the voice does too, except in the first test, where
 * a voice input's tap delivers it from a WAV file. The split and no-backing kinds give two
 * streams, backing first and voice second, while the mixed kind gives one. Levels and pausing are
 * checked on the live mixer, before it is finished and destroyed.
 */
#include "player/recording/RecordFiles.h"
#include "player/recording/RecordMixer.h"
#include "player/recording/SpeakerFlag.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AudioInputRoute.h"
#include "platform/media/WavFileSource.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// Has the signature of a voice input's tap; the user pointer is the mixer. The mixer's own return
// value is passed back to the voice input.
int32_t voiceTap(void* mixer, const void* samples, int32_t bytes)
{
    return record_mixer_write_voice(static_cast<RecordMixer*>(mixer), samples, bytes);
}

std::string outputPath(const char* name)
{
    return (AppFolders::caches() / name).string();
}

// Ends a recording as the player does: the finishing step, then the recorder goes.
void finish(RecordMixer* mixer)
{
    // This call takes no mixer, so it cannot be told which recording to finish. The tests here
    // keep one mixer alive at a time, and call this while it still exists.
    record_files_finish();
    record_mixer_destroy(mixer);
}

// The largest magnitude in channel 0. An empty stream gives 0 as well, so a check for silence says
// nothing about the stream's length.
float loudest(const DecodedStream& stream)
{
    float peak = 0;
    for (float s : stream.left)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

// The tones tell the streams apart: 1000 Hz is the backing track and must be stream 0, 440 Hz is
// the microphone and must be stream 1.
TEST(RecordMixer, MicrophoneAndBackingTrackComeBackAsTwoStreams)
{
    const std::string mic = outputPath("mic.wav");
    writeWav(mic, stereoTone(440, 2.0, kRate), kRate, 2);
    auto source = std::make_shared<WavFileSource>(mic);
    setAudioInputRoute({source, nullptr, 0});
    speaker_flag_set(1);

    const std::string path = outputPath("song.m4a");
    RecordMixer* mixer = record_mixer_create(path.c_str(), "ipod", RECORD_BACKING_SPLIT, kRate, 2);
    ASSERT_NE(mixer, nullptr);
    VoiceInput* voice = voice_input_create(kRate, 2);
    voice_input_set_tap(voice, voiceTap, mixer);
    const auto backing = stereoTone(1000, 2.0, kRate);
    // The whole backing track goes in at once, before any voice, and has to be accepted in full: 2
    // s are 88200 frames, or 352800 bytes.
    EXPECT_EQ(record_mixer_write_music(mixer, backing.data(), int32_t(backing.size() * 2)), int32_t(backing.size() * 2));
    voice_input_start(voice);
    ASSERT_TRUE(source->waitUntilDrained(10s));
    // The voice input is paused before the mixer goes, because its tap writes into that mixer. It
    // can be destroyed afterwards, when nothing is delivered any more.
    voice_input_pause(voice);
    finish(mixer);
    voice_input_destroy(voice);
    setAudioInputRoute({});

    const auto streams = decodeFile(path);
    ASSERT_EQ(streams.size(), 2u);
    for (const auto& stream : streams) {
        EXPECT_EQ(stream.codec, "aac");
        EXPECT_EQ(stream.rate, kRate);
        EXPECT_EQ(stream.channels, 2);
        EXPECT_NEAR(stream.seconds(), 2.0, 0.1);
    }
    EXPECT_NEAR(dominantHz(streams[0]), 1000, 20);
    EXPECT_NEAR(dominantHz(streams[1]), 440, 10);
    // The intermediate files stay in the caches, named as the player names them.
    EXPECT_TRUE(std::filesystem::exists(AppFolders::caches() / "backaudio.m4a"));
    EXPECT_TRUE(std::filesystem::exists(AppFolders::caches() / "recorderaudio.m4a"));
}

// With no backing track the file still has two streams, so the voice keeps its place as stream 1.
TEST(RecordMixer, WithoutBackingStreamZeroIsSilentAndTheTailIsKept)
{
    const std::string path = outputPath("voice.m4a");
    RecordMixer* mixer = record_mixer_create(path.c_str(), "ipod", RECORD_BACKING_NONE, kRate, 2);
    ASSERT_NE(mixer, nullptr);
    // 1.5 s plus a part of a block that only the last, short write can carry.
    const auto voice = stereoTone(440, 1.5 + 700.0 / kRate, kRate);
    // About 66850 frames, or 267400 bytes. Counted in 4096-byte blocks, that is 65 full ones and
    // 1160 bytes left over.
    record_mixer_write_voice(mixer, voice.data(), int32_t(voice.size() * 2));
    finish(mixer);

    const auto streams = decodeFile(path);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_LT(loudest(streams[0]), 0.01f);
    EXPECT_NEAR(dominantHz(streams[1]), 440, 10);
    // Everything written is there (the encoder adds its lead-in on top).
    EXPECT_GE(streams[1].left.size(), voice.size() / 2);
}

// The voice sets the recording's length. A backing track played ahead of it leaves more than
// a block at the end: the tail stops one block past the voice instead of overrunning the
// mixer's block buffers. A backing track that ends first (its player went) leaves the rest of
// the voice over silence, kept whole instead of waiting for backing that never comes.
TEST(RecordMixer, TheVoiceSetsTheLengthWhicheverTrackIsLonger)
{
    struct Case {
        double backingSeconds, voiceSeconds;
        bool backingEnds;
    };
    // In the first case 0.5 s of backing is left when the voice ends at 1.0 s; in the second the
    // voice goes on for 1.5 s after the backing.
    for (const Case c : {Case{1.5, 1.0, false}, Case{0.5, 2.0, true}}) {
        const std::string path = outputPath("lengths.m4a");
        RecordMixer* mixer = record_mixer_create(path.c_str(), "ipod", RECORD_BACKING_SPLIT, kRate, 2);
        ASSERT_NE(mixer, nullptr);
        const auto backing = stereoTone(1000, c.backingSeconds, kRate);
        const auto voice = stereoTone(440, c.voiceSeconds, kRate);
        record_mixer_write_music(mixer, backing.data(), int32_t(backing.size() * 2));
        record_mixer_write_voice(mixer, voice.data(), int32_t(voice.size() * 2));
        // Told after both tracks were written and before the finishing step, which has to complete
        // the voice without further backing.
        if (c.backingEnds)
            record_mixer_end_backing(mixer);
        finish(mixer);

        const auto streams = decodeFile(path);
        ASSERT_EQ(streams.size(), 2u);
        for (const auto& stream : streams)
            EXPECT_NEAR(stream.seconds(), c.voiceSeconds, 0.1) << c.voiceSeconds;
        // The margins keep the encoder's lead-in and the file's end out of the measurement. The
        // tone was written at 12000 / 32768, about 0.37 of full scale, so 0.1 leaves room for
        // losses in coding.
        EXPECT_GT(toneAmplitude(streams[1], 440, 0.1, c.voiceSeconds - 0.1), 0.1);
        if (c.backingEnds) {
            EXPECT_GT(toneAmplitude(streams[0], 1000, 0.1, c.backingSeconds - 0.1), 0.1);
            // Measured from 0.8 s to 1.9 s. Starting 0.3 s after the backing's end keeps its last
            // coded moments out of the window.
            EXPECT_LT(toneAmplitude(streams[0], 1000, c.backingSeconds + 0.3, c.voiceSeconds - 0.1), 0.001);
        }
    }
}

TEST(RecordMixer, MixedKindHasOneStreamWithBothTones)
{
    const std::string path = outputPath("mixed.m4a");
    RecordMixer* mixer = record_mixer_create(path.c_str(), "ipod", RECORD_BACKING_MIXED, kRate, 2);
    ASSERT_NE(mixer, nullptr);
    // Two tones of amplitude 8000 add up to 16000 at most, well inside 16 bits, so clipping cannot
    // add tones of its own.
    const auto backing = stereoTone(1000, 1.0, kRate, 8000);
    const auto voice = stereoTone(250, 1.0, kRate, 8000);
    record_mixer_write_music(mixer, backing.data(), int32_t(backing.size() * 2));
    record_mixer_write_voice(mixer, voice.data(), int32_t(voice.size() * 2));
    finish(mixer);

    const auto streams = decodeFile(path);
    ASSERT_EQ(streams.size(), 1u);
    // Each tone against an absent one.
    const double absent = toneAmplitude(streams[0], 600, 0.1, 0.9);
    // Comparing with a frequency nobody wrote makes the check independent of the gain used in
    // mixing: ten times the amplitude is 20 dB above what coding leaves there.
    EXPECT_GT(toneAmplitude(streams[0], 1000, 0.1, 0.9), 10 * absent);
    EXPECT_GT(toneAmplitude(streams[0], 250, 0.1, 0.9), 10 * absent);
}

// A paused mixer takes 0 bytes of the music offered to it. After resuming, the same block of 2048
// samples is accepted with all its 4096 bytes.
TEST(RecordMixer, PauseDropsTheBackingTrackAsItArrives)
{
    RecordMixer* mixer =
        record_mixer_create(outputPath("paused.m4a").c_str(), "ipod", RECORD_BACKING_SPLIT, kRate, 2);
    ASSERT_NE(mixer, nullptr);
    const std::vector<int16_t> block(2048, 100);
    record_mixer_set_paused(mixer, 1);
    EXPECT_EQ(record_mixer_write_music(mixer, block.data(), 4096), 0);
    record_mixer_set_paused(mixer, 0);
    EXPECT_EQ(record_mixer_write_music(mixer, block.data(), 4096), 4096);
    finish(mixer);
}

TEST(RecordMixer, StatisticsTakeTheMagnitudeOfTheMostNegativeSample)
{
    RecordMixer* mixer = record_mixer_create(outputPath("square.m4a").c_str(), "ipod", RECORD_BACKING_SPLIT, kRate, 2);
    ASSERT_NE(mixer, nullptr);
    std::vector<int16_t> square(2048);
    // Dividing by two gives both channels of a frame the same value, so whole frames alternate
    // between the two extremes.
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 2) % 2 ? 32767 : -32768;
    const std::vector<int16_t> quiet(2048, 10);
    record_mixer_write_music(mixer, square.data(), 4096);
    record_mixer_write_voice(mixer, quiet.data(), 4096);
    record_mixer_drain(mixer); // returns once the block was taken
    const RecordLevels levels = record_mixer_levels(mixer);
    // The magnitude of -32768 does not fit into 16 bits, so it has to be taken in a wider type.
    EXPECT_EQ(levels.backing_peak, 32768);
    // The 2048 samples are 1024 frames, 512 at each extreme. The sum thus counts each frame once,
    // not each sample: 33553920 in all.
    EXPECT_EQ(levels.backing_sum, 512.0 * 32768 + 512.0 * 32767);
    EXPECT_EQ(levels.voice_peak, 10);
    finish(mixer);
}

// A null mixer is the whole answer to a format that is not supported, and leaves nothing to finish
// or destroy.
TEST(RecordMixer, OutputsTheEngineLacksGiveNoRecorder)
{
    EXPECT_EQ(record_mixer_create(outputPath("x.wav").c_str(), "wav", RECORD_BACKING_SPLIT, kRate, 2), nullptr);
}
