/*
 * Prepared WAV files go through the audio input route into an HVRecordSound, and what comes out is
 * compared with the samples that went in. One test looks at the raw file on disk, the delegate's
 * buffer count and the level meter; the other at a voice input's tap and the output sink. The
 * routes and the speaker flag are shared by the whole process, so each test installs its own
 * before recording and puts empty ones back after it. Waiting until the source is drained, then
 * stopping the recorder, must come before the final checks.
 */
#include "player/recording/HVRecordSound.h"
#include "player/recording/KTVHVRecordSoundBaseSetting.h"
#include "player/recording/SpeakerFlag.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AudioInputRoute.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/media/WavFileSource.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// The count is atomic because buffers may be delivered on another thread than the one that reads
// it in the test.
struct Listener : HVRecordSoundBaseSettingDelegate {
    std::atomic<int> buffers{0};
    void HVRecordSoundInputData(HVRecordSound*, const std::vector<uint8_t>&) override { ++buffers; }
};

} // namespace

TEST(HVRecordSound, WritesRawPcmInChunksAndMetersTheLevel)
{
    // Five 4096-byte buffers of 8000 Hz mono at a constant level.
    std::vector<int16_t> samples(5 * 2048, 16384);
    const std::string mic = (AppFolders::caches() / "mono.wav").string();
    writeWav(mic, samples, 8000, 1);
    auto source = std::make_shared<WavFileSource>(mic);
    setAudioInputRoute({source, nullptr, 0});

    const std::string path = (AppFolders::caches() / "raw.pcm").string();
    std::filesystem::remove(path); // the recorder appends: a run before this one left its file
    auto listener = std::make_shared<Listener>();
    HVRecordSound recorder;
    recorder.setting()->setSavePatch(path);
    recorder.setting()->setDelegate(listener);
    recorder.setting()->setEnableLevelMetering(true);
    // The session is one shared object: without the reset, a category left by an earlier test
    // could satisfy the check after the start.
    AVAudioSession::sharedInstance().reset();
    EXPECT_EQ(recorder.startWith(nullptr, 4096), 0);
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayAndRecord);
    ASSERT_TRUE(source->waitUntilDrained(5s));
    // Pausing and starting again must neither lose nor repeat data: the checks below still expect
    // five buffers and 5 * 4096 bytes.
    recorder.pause();
    recorder.startWith(nullptr, 4096);
    const AudioQueueLevelMeterState channel = recorder.getLeLevelMetering(0);
    // The source is mono, so index 5 names no channel of it. The levels given for it must equal
    // those of channel 0, as a mean over a single channel does.
    const AudioQueueLevelMeterState mean = recorder.getLeLevelMetering(5);
    // 16384 is half of full scale, and 20 * log10(0.5) is -6.02 dB.
    EXPECT_NEAR(channel.mPeakPower, -6.02, 0.01);
    EXPECT_EQ(mean.mPeakPower, channel.mPeakPower);
    EXPECT_EQ(mean.mAveragePower, channel.mAveragePower);
    // Stopping has to come before the file is read: the last two buffers are 8192 bytes, under the
    // 10240 that trigger a write, so they may still be in memory.
    recorder.stop();
    setAudioInputRoute({});

    EXPECT_EQ(listener->buffers.load(), 5);
    EXPECT_EQ(recorder.recordState(), 0);
    // Written once more than 10240 bytes were collected, after the third buffer; the rest at
    // the latest when the recording stops.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is asserted first so that the comparison stays inside both buffers. It also proves
    // that the file has no header: 10240 samples of 2 bytes are all it holds.
    ASSERT_EQ(file.size(), 5 * 4096u);
    EXPECT_EQ(0, std::memcmp(file.data(), samples.data(), file.size()));
}

// Every block reaches the voice input widened to stereo; only with headphones is it played
// back, and the output queue starts once three blocks wait in it.
TEST(KTVHVRecordSound, MonitorsWithHeadphonesAndFeedsTheVoiceInputInStereo)
{
    struct Case {
        const char* what;
        int throughSpeaker;
        int blocks;
        int minPlayed, maxPlayed; // output buffers that reach the sink
    };
    const Case cases[] = {
        {"speaker", 1, 5, 0, 0},
        {"headphones, three blocks wait unplayed", 0, 3, 0, 0},
        {"headphones, the fourth block starts the queue", 0, 5, 3, 4},
    };
    constexpr uint32_t kBlock = 4096;
    for (const auto& c : cases) {
        // Blocks are counted in bytes and a sample takes two, so three blocks make 6144 samples.
        std::vector<int16_t> mono(size_t(c.blocks) * kBlock / 2);
        // A ramp from -10000 up. Five blocks are 10240 samples, fewer than the period of 20000, so
        // no value occurs twice and a lost, repeated or shifted block shows. For small i the
        // subtraction wraps in size_t, and the cast brings back the negative value.
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = int16_t(i % 20000 - 10000);
        const std::string mic = (AppFolders::caches() / "ktv.wav").string();
        writeWav(mic, mono, 8000, 1);
        auto source = std::make_shared<WavFileSource>(mic);
        setAudioInputRoute({source, nullptr, 0});
        auto sink = std::make_shared<NullSink>();
        setAudioOutputRoute({sink, 0});
        speaker_flag_set(c.throughSpeaker);

        TapLog voice;
        VoiceInput* input = voice_input_create(8000, 2);
        voice_input_set_tap(input, TapLog::tap, &voice);
        auto setting = std::make_shared<KTVHVRecordSoundBaseSetting>();
        // The voice input is never started here. It gets its samples from the recorder, which is
        // handed it as the callback context.
        setting->setCallBackContext(input);
        setting->setChannel(2);
        setting->setSample_rate(8000);
        setting->setBufferSize(int32_t(kBlock));
        HVRecordSound recorder;
        recorder.setSetting(setting);
        recorder.startWith(nullptr, kBlock);
        ASSERT_TRUE(source->waitUntilDrained(5s)) << c.what;
        // Playback runs behind the capture, so the sink gets time to receive its blocks before the
        // recorder is stopped.
        if (c.minPlayed > 0) {
            EXPECT_TRUE(sink->waitForBytes(uint64_t(c.minPlayed) * kBlock, 5s)) << c.what;
        }
        // The recorder stops before the voice input it feeds is destroyed.
        recorder.stop();
        voice_input_destroy(input);
        setAudioInputRoute({});
        setAudioOutputRoute({});

        EXPECT_GE(sink->bytes(), uint64_t(c.minPlayed) * kBlock) << c.what;
        EXPECT_LE(sink->bytes(), uint64_t(c.maxPlayed) * kBlock) << c.what;
        // Each mono sample must arrive twice, as left and right. The assertion also keeps the loop
        // below from reading past the end.
        ASSERT_EQ(voice.samples.size(), 2 * mono.size()) << c.what;
        for (size_t i = 0; i < mono.size(); ++i) {
            ASSERT_TRUE(voice.samples[2 * i] == mono[i] && voice.samples[2 * i + 1] == mono[i]) << c.what << " at " << i;
        }
    }
    // Puts the flag back to the speaker route for the tests that follow in this process.
    speaker_flag_set(1);
}
