#include "tests/player/engine/MediaFixtures.h"

#include "tests/player/engine/EncryptedHlsFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace lumora::test {

namespace {

const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=";
const std::string kPicture = "-f lavfi -i testsrc2=size=320x240:rate=25:duration=3 ";
const std::string kDuet = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                          "-f lavfi -i sine=frequency=880:sample_rate=22050:duration=2 ";
const std::string kH264 = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25 ";

const std::map<std::string, std::string>& recipes()
{
    static const std::map<std::string, std::string> table = {
        {"tone.m4a", kTone + "3 -ac 2 -c:a aac -f mp4"},
        {"short.m4a", kTone + "0.1 -ac 2 -c:a aac -f mp4"},
        {"av.flv", kPicture + kTone + "3" + kH264 + "-c:a aac -ac 2 -f flv"},
        {"av.mp4", kPicture + kTone + "3" + kH264 + "-c:a aac -ac 2 -f mp4"},
        {"bars.mp4", "-f lavfi -i smptebars=size=320x240:rate=25:duration=2" + kH264 + "-f mp4"},
        // A width whose rows need no padding in the decoder's pictures.
        {"bars256.mp4", "-f lavfi -i smptebars=size=256x192:rate=25:duration=2" + kH264 + "-f mp4"},
        {"tone96k.wav", "-f lavfi -i sine=frequency=440:sample_rate=96000:duration=1 -c:a pcm_s16le -f wav"},
        {"tone8k.wav", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=1 -c:a pcm_s16le -f wav"},
        {"tone22k.wav", "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -c:a pcm_s16le -f wav"},
        // A folder: the playlist and its 1-second segments, named as the playlist says.
        {"hls", kTone + "3 -ac 2 -c:a aac -f hls -hls_time 1 -hls_playlist_type vod -hls_segment_filename "
                        "{out}/seg%d.ts {out}/tone.m3u8"},
        // The same in one file, each segment a byte range of it.
        {"hls-ranges", kTone + "3 -ac 2 -c:a aac -f hls -hls_time 1 -hls_playlist_type vod -hls_flags single_file "
                               "-hls_segment_filename {out}/tone.ts {out}/tone.m3u8"},
        // Two audio tracks, a song and its voice: 440 Hz stereo at 44100 and 880 Hz mono at 22050,
        // so the voice's frames differ in rate and size from the song's.
        {"duet.m4a", kDuet + "-map 0 -map 1 -ac:a:0 2 -ac:a:1 1 -c:a aac -f mp4"},
        // The same tracks the other way round, the second one marked as the default.
        {"duet-voice-first.m4a",
         kDuet + "-map 1 -map 0 -ac:a:0 1 -ac:a:1 2 -c:a aac -disposition:a:0 0 -disposition:a:1 default -f mp4"},
        // The voice stops after 1 s of the 2 s song.
        {"duet-short-voice.m4a", kTone + "2 -f lavfi -i sine=frequency=880:sample_rate=22050:duration=1 "
                                          "-map 0 -map 1 -ac:a:0 2 -ac:a:1 1 -c:a aac -f mp4"},
        // Two places told apart by ear: 3 s at 440 Hz, then 3 s at 880 Hz.
        {"steps.m4a", kTone + "3 -f lavfi -i sine=frequency=880:sample_rate=44100:duration=3 "
                              "-filter_complex [0:a][1:a]concat=n=2:v=0:a=1 -ac 2 -c:a aac -f mp4"},
        {"surround.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -ac 6 -c:a pcm_s16le -f wav"},
    };
    return table;
}

// Runs the fixture's ffmpeg recipe into `partial`; false with a failure noted when there is
// none or it fails.
bool runRecipe(const std::string& name, const std::filesystem::path& partial)
{
    auto recipe = recipes().find(name);
    if (recipe == recipes().end()) {
        ADD_FAILURE() << "no recipe for fixture " << name;
        return false;
    }
    std::string arguments = recipe->second;
    if (const size_t at = arguments.find("{out}"); at != std::string::npos) {
        std::filesystem::create_directories(partial);
        for (size_t p = at; p != std::string::npos; p = arguments.find("{out}", p))
            arguments.replace(p, 5, partial.string());
    } else {
        arguments += " '" + partial.string() + "'";
    }
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "could not make fixture: " << command;
        return false;
    }
    return true;
}

} // namespace

std::string mediaFixture(const std::string& name)
{
    const std::filesystem::path dir = LUMORA_FIXTURE_DIR;
    const std::filesystem::path path = dir / name;
    if (std::filesystem::exists(path))
        return path.string();
    std::filesystem::create_directories(dir);
    // Tests run in parallel processes: each writes its own file (or folder) and renames it
    // into place.
    const std::filesystem::path partial = dir / (name + "." + std::to_string(getpid()) + ".part");
    const bool made = name == "hls-aes" ? makeEncryptedHls(mediaFixture("hls"), partial) : runRecipe(name, partial);
    std::error_code ignored; // another process may have put its copy in place first
    if (made)
        std::filesystem::rename(partial, path, ignored);
    std::filesystem::remove_all(partial, ignored);
    return made ? path.string() : std::string();
}

} // namespace lumora::test
