#include "player/recording/HVRecordSound.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AudioInputRoute.h"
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
    auto listener = std::make_shared<Listener>();
    HVRecordSound recorder;
    recorder.setting()->setSavePatch(path);
    recorder.setting()->setDelegate(listener);
    recorder.setting()->setEnableLevelMetering(true);
    EXPECT_EQ(recorder.startWith(nullptr, 4096), 0);
    ASSERT_TRUE(source->waitUntilDrained(5s));
    recorder.pause();
    recorder.startWith(nullptr, 4096);
    const AudioQueueLevelMeterState channel = recorder.getLeLevelMetering(0);
    const AudioQueueLevelMeterState mean = recorder.getLeLevelMetering(5);
    EXPECT_NEAR(channel.mPeakPower, -6.02, 0.01);
    EXPECT_EQ(mean.mPeakPower, channel.mPeakPower);
    EXPECT_EQ(mean.mAveragePower, channel.mAveragePower);
    recorder.stop();
    setAudioInputRoute({});

    EXPECT_EQ(listener->buffers.load(), 5);
    EXPECT_EQ(recorder.recordState(), 0);
    // Written once more than 10240 bytes were collected, after the third buffer; the rest only
    // when the last buffer's callback already saw the pause.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(file.size() == 3 * 4096u || file.size() == 5 * 4096u) << file.size();
    EXPECT_EQ(0, std::memcmp(file.data(), samples.data(), file.size()));
}
