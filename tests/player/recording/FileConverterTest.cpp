#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/recording/FileConverter.h"
#include "platform/foundation/AppFolders.h"
#include "tests/player/engine/MediaFixtures.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace lumora;
using namespace lumora::test;

namespace {

struct EndSignal {
    std::mutex mutex;
    std::condition_variable cv;
    int ends = 0;
    static void callback(void* user)
    {
        auto* self = static_cast<EndSignal*>(user);
        std::lock_guard lock(self->mutex);
        ++self->ends;
        self->cv.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return ends > 0; });
    }
};

// An open input with its demuxer, as the controller's convert command makes it.
struct OpenInput {
    MediaSource* source = nullptr;
    Demuxer* demuxer = nullptr;
    explicit OpenInput(const std::string& path)
    {
        demuxer_init();
        AudioFormat format{44100, 2, 1, 0};
        int error = 0;
        source = media_source_open(path.c_str(), nullptr);
        if (source && media_source_get_io(source) == 0)
            demuxer = demuxer_open(source, &format, DEMUXER_CONVERT, &error);
    }
    ~OpenInput()
    {
        demuxer_close(demuxer);
        media_source_close(source);
    }
};

// A converter of an open input into `output`, run to the input's end.
struct Conversion {
    OpenInput open;
    FileConverter* converter = nullptr;
    Conversion(const std::string& input, const std::string& output, const char* muxer) : open(input)
    {
        if (open.demuxer)
            converter = file_converter_create(output.c_str(), muxer, 44100, 2, demuxer_audio_decoder(open.demuxer));
    }
    // Starts, waits for the end callback and completes the file; false when the end never came.
    bool runToEnd()
    {
        EndSignal done;
        file_converter_set_end_callback(converter, EndSignal::callback, &done);
        file_converter_start(converter);
        const bool ended = done.wait();
        file_converter_destroy(converter);
        return ended;
    }
};

} // namespace

TEST(FileConverter, KeepsTheInputsDurationAndSaysWhenDone)
{
    const std::string input = (AppFolders::caches() / "input.wav").string();
    writeWav(input, stereoTone(660, 2.5, 44100), 44100, 2);
    const std::string output = (AppFolders::caches() / "converted.m4a").string();
    // Format type 3 ("wav") still converts to M4A.
    Conversion conversion(input, output, "wav");
    ASSERT_NE(conversion.converter, nullptr);
    EXPECT_EQ(file_converter_add_effect(conversion.converter, 5), nullptr); // single track: no suppression
    ASSERT_TRUE(conversion.runToEnd());

    const auto streams = decodeFile(output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, "aac");
    EXPECT_NEAR(streams[0].seconds(), 2.5, 0.06);
    EXPECT_NEAR(dominantHz(streams[0]), 660, 10);
}

// The voice track's effects and both volumes reach the mix. The input is decoded from the open
// on, so what is set before the start shapes all but its first moments.
TEST(FileConverter, ATwoTrackInputIsConvertedAsOneMixedTrack)
{
    const std::string output = (AppFolders::caches() / "duet.m4a").string();
    Conversion conversion(mediaFixture("duet.m4a"), output, "m4a");
    ASSERT_NE(conversion.converter, nullptr);
    EXPECT_NE(file_converter_add_effect(conversion.converter, 5), nullptr);
    file_converter_set_main_volume(conversion.converter, 0.5f);
    file_converter_set_second_volume(conversion.converter, 0.0f);
    ASSERT_TRUE(conversion.runToEnd());

    const auto streams = decodeFile(output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].seconds(), 2.0, 0.06);
    // Half of the song, a sine at 1/8 of full scale made stereo at -3 dB.
    EXPECT_NEAR(toneAmplitude(streams[0], 440, 0.8, 1.8), 0.5 * 0.125 * M_SQRT1_2, 0.004);
    EXPECT_LT(toneAmplitude(streams[0], 880, 0.8, 1.8), 0.002);
}
