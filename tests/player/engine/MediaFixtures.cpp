#include "tests/player/engine/MediaFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace lumora::test {

namespace {

const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=";
const std::string kPicture = "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 ";
const std::string kH264 = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 ";

const std::map<std::string, std::string>& recipes()
{
    static const std::map<std::string, std::string> table = {
        {"tone.m4a", kTone + "3 -ac 2 -c:a aac -f mp4"},
        {"short.m4a", kTone + "0.1 -ac 2 -c:a aac -f mp4"},
        {"av.flv", kPicture + kTone + "3" + kH264 + "-c:a aac -ac 2 -f flv"},
        {"av.mp4", kPicture + kTone + "3" + kH264 + "-c:a aac -ac 2 -f mp4"},
        {"bars.mp4", "-f lavfi -i smptebars=size=320x240:rate=25:duration=2" + kH264 + "-f mp4"},
        {"tone96k.wav", "-f lavfi -i sine=frequency=440:sample_rate=96000:duration=1 -c:a pcm_s16le -f wav"},
        {"tone8k.wav", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1 -c:a pcm_s16le -f wav"},
        {"tone22k.wav", "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -c:a pcm_s16le -f wav"},
        {"surround.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -ac 6 -c:a pcm_s16le -f wav"},
    };
    return table;
}

} // namespace

std::string mediaFixture(const std::string& name)
{
    const std::filesystem::path dir = LUMORA_FIXTURE_DIR;
    const std::filesystem::path path = dir / name;
    if (std::filesystem::exists(path))
        return path.string();
    auto recipe = recipes().find(name);
    if (recipe == recipes().end()) {
        ADD_FAILURE() << "no recipe for fixture " << name;
        return {};
    }
    std::filesystem::create_directories(dir);
    // Tests run in parallel processes: each writes its own file and renames it into place.
    const std::filesystem::path partial = dir / (name + "." + std::to_string(getpid()) + ".part");
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + recipe->second + " '" +
                                partial.string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "could not make fixture: " << command;
        return {};
    }
    std::filesystem::rename(partial, path);
    return path.string();
}

} // namespace lumora::test
