/*
 * Supplies the player benchmarks with generated media files, running ffmpeg the first time a file
 * is asked for and returning the kept one afterwards. The two makers choose a file name and ffmpeg
 * arguments, and a shared helper does the checking, running and naming. The length is part of each
 * name, so different lengths are kept side by side.
 */
#include "bench/player/BenchMedia.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The file `name` in the media folder, made by the ffmpeg arguments `arguments` (the output
// path is appended) when it is not there yet.
std::string made(const std::string& name, const std::string& arguments)
{
    const std::filesystem::path path = std::filesystem::path(benchMediaFolder()) / name;
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(path.parent_path());
        // ffmpeg writes under a temporary name and the file is renamed only after success, so an
        // interrupted run is not taken for a finished file next time. The -y lets a later run
        // overwrite such a leftover.
        const std::filesystem::path partial = path.string() + ".part";
        const std::string command = "ffmpeg -loglevel error -y " + arguments + " " + partial.string();
        if (std::system(command.c_str()) != 0)
            return {};
        std::filesystem::rename(partial, path);
    }
    return path.string();
}

} // namespace

std::string benchMediaFolder()
{
    return (std::filesystem::temp_directory_path() / "lumora-player-bench").string();
}

std::string benchDuet(int seconds)
{
    const std::string length = std::to_string(seconds);
    // The container is named with -f because ffmpeg cannot tell it from the .part ending.
    return made("duet" + length + ".m4a", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + length +
                                              " -f lavfi -i sine=frequency=880:sample_rate=22050:duration=" + length +
                                              " -map 0 -map 1 -ac:a:0 2 -ac:a:1 1 -c:a aac -f mp4");
}

std::string bench720p(int seconds)
{
    const std::string length = std::to_string(seconds);
    return made("720p-" + length + "s.flv", "-f lavfi -i testsrc2=size=1280x720:rate=30:duration=" + length +
                                                " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + length +
                                                " -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p -c:a aac -ac 2 -f flv");
}
