#include "player/engine/Demuxer.h"
#include "player/engine/MediaSource.h"
#include "player/recording/FileConverter.h"
#include "platform/foundation/AppFolders.h"
#include "tests/player/recording/AudioKit.h"

#include <gtest/gtest.h>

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
            demuxer = demuxer_open(source, &format, &error);
    }
    ~OpenInput()
    {
        demuxer_close(demuxer);
        media_source_close(source);
    }
};

} // namespace

TEST(FileConverter, KeepsTheInputsDurationAndSaysWhenDone)
{
    const std::string input = (AppFolders::caches() / "input.wav").string();
    writeWav(input, stereoTone(660, 2.5, 44100), 44100, 2);
    const std::string output = (AppFolders::caches() / "converted.m4a").string();
    OpenInput open(input);
    ASSERT_NE(open.demuxer, nullptr);

    EndSignal done;
    // Format type 3 ("wav") still converts to M4A.
    FileConverter* converter = file_converter_create(output.c_str(), "wav", 44100, 2, demuxer_audio_decoder(open.demuxer));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(file_converter_add_effect(converter, 5), nullptr); // single track: no suppression
    file_converter_set_end_callback(converter, EndSignal::callback, &done);
    file_converter_start(converter);
    ASSERT_TRUE(done.wait());
    file_converter_destroy(converter);

    const auto streams = decodeFile(output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, "aac");
    EXPECT_NEAR(streams[0].seconds(), 2.5, 0.06);
    EXPECT_NEAR(dominantHz(streams[0]), 660, 10);
}
