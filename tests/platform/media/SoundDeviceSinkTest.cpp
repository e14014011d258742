#include "platform/foundation/ProcessEnvironment.h"
#include "platform/media/AudioStreamBasicDescription.h"
#include "platform/media/SoundDeviceSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace lumora;

// SDL's file-backed audio driver stands in for a sound card, so the bytes the device played
// can be counted on a machine without one.
TEST(SoundDeviceSink, PlaysEverythingWrittenBeforeItCloses)
{
    const auto played = std::filesystem::temp_directory_path() / "lumora-sound-device.raw";
    std::filesystem::remove(played);
    ProcessEnvironment::set("SDL_AUDIODRIVER", "disk");
    ProcessEnvironment::set("SDL_DISKAUDIOFILE", played.native());
    ProcessEnvironment::set("SDL_DISKAUDIODELAY", "1");

    auto sink = SoundDeviceSink::openIfPresent();
    ASSERT_NE(sink, nullptr);
    const auto format = signed16Format(44100, 2);
    const std::vector<int16_t> tenthOfASecond(4410 * 2, 1000);
    sink->begin(format);
    for (int i = 0; i < 3; ++i)
        sink->write(tenthOfASecond.data(), tenthOfASecond.size() * sizeof(int16_t));
    sink->end();

    // The device plays silence around what it was given; every written sample must be among it.
    std::ifstream file(played, std::ios::binary);
    std::vector<int16_t> samples(std::filesystem::file_size(played) / sizeof(int16_t));
    file.read(reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(int16_t));
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 1000), 3 * tenthOfASecond.size());
    std::filesystem::remove(played);
}
