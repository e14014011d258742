#include "bench/player/BenchMedia.h"

#include <cstdlib>
#include <filesystem>

std::string benchDuet(int seconds)
{
    const auto folder = std::filesystem::temp_directory_path() / "lumora-player-bench";
    const auto path = folder / ("duet" + std::to_string(seconds) + ".m4a");
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder);
        const std::string length = std::to_string(seconds);
        const std::string command = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                    length + " -f lavfi -i sine=frequency=880:sample_rate=22050:duration=" + length +
                                    " -map 0 -map 1 -ac:a:0 2 -ac:a:1 1 -c:a aac -f mp4 " + path.string();
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return path.string();
}
