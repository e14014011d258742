/*
 * A constant signal runs from a WAV file through a VoiceInput, and the samples reaching the
 * speaker are compared with those reaching the tap. The shared capture function sets up the route,
 * the speaker flag and the gain, runs the input until the source is drained, and returns both
 * recordings. Along the way it checks the audio session's category and buffer duration. The tests
 * differ only in the route: silent on the speaker, amplified with headphones, with the tap
 * unchanged in both.
 */
#include "player/recording/SpeakerFlag.h"
#include "player/recording/VoiceInput.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AudioInputRoute.h"
#include "platform/media/AudioSink.h"
#include "platform/media/WavFileSource.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Keeps what the speaker would play.
class SpeakerCapture : public AudioSink {
public:
    void begin(const AudioStreamBasicDescription&) override {}
    void write(const void* bytes, size_t size) override
    {
        // Writes may come from an audio thread while a test asks for the samples, so both sides
        // lock, and the reader gets a copy.
        std::lock_guard lock(m_mutex);
        const auto* s = static_cast<const int16_t*>(bytes);
        // The size is in bytes and a sample has two.
        m_samples.insert(m_samples.end(), s, s + size / 2);
    }
    void end() override {}
    std::vector<int16_t> samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int16_t> m_samples;
};

struct Captured {
    std::vector<int16_t> speaker;
    std::vector<int16_t> tap;
};

// Captures `frames` frames of a constant 20000 through a voice input with gain 2.
Captured capture(int through_speaker, size_t frames)
{
    const std::string mic = (AppFolders::caches() / "constant.wav").string();
    writeWav(mic, std::vector<int16_t>(frames * 2, 20000), 44100, 2);
    auto source = std::make_shared<WavFileSource>(mic);
    auto speaker = std::make_shared<SpeakerCapture>();
    setAudioInputRoute({source, speaker, 0});
    speaker_flag_set(through_speaker);

    TapLog log;
    // Has to exist before the voice input, whose creation logs the line looked for below.
    LogCapture lines;
    VoiceInput* input = voice_input_create(44100, 2);
    EXPECT_TRUE(lines.contains("hardwareSampleRate = 44100.000000"));
    EXPECT_DOUBLE_EQ(AVAudioSession::sharedInstance().preferredIOBufferDuration(), 0.005);
    voice_input_set_tap(input, TapLog::tap, &log);
    voice_input_set_gain(input, 2.0f);
    voice_input_start(input);
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayAndRecord);
    EXPECT_TRUE(source->waitUntilDrained(5s));
    voice_input_pause(input);
    voice_input_destroy(input);
    // Destroying the voice input must hand the session back to plain playback.
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayback);
    setAudioInputRoute({});
    speaker_flag_set(1);
    std::lock_guard lock(log.mutex);
    return {speaker->samples(), log.samples};
}

size_t count(const std::vector<int16_t>& v, int16_t value)
{
    return size_t(std::count(v.begin(), v.end(), value));
}

} // namespace

TEST(VoiceInput, OnTheSpeakerRouteTheOutputIsSilentWhileTheRecorderHearsTheMicrophone)
{
    const Captured run = capture(1, 1024);
    // 1024 stereo frames are 2048 samples. They are still 20000, so the gain of 2 does not touch
    // what the tap gets.
    EXPECT_EQ(count(run.tap, 20000), 2048u);
    // Without this the next check would hold for a speaker that got nothing at all, since 0 equals
    // 0.
    ASSERT_FALSE(run.speaker.empty());
    EXPECT_EQ(count(run.speaker, 0), run.speaker.size());
}

TEST(VoiceInput, WithHeadphonesTheGainSaturatesWhatIsHeardButNotWhatIsRecorded)
{
    const Captured run = capture(0, 1024);
    EXPECT_EQ(count(run.tap, 20000), 2048u);
    // 20000 * 2 is 40000, which has to stop at 32767; cut down to 16 bits it would wrap to -25536.
    EXPECT_EQ(count(run.speaker, 32767), 2048u);
}
