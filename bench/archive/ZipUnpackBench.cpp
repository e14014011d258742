// Unpacking a gift animation: an archive of 60 frames of 240x240 PNG, drawn at start.
#include "platform/archive/ZipUnpack.h"
#include "platform/archive/ZipWriter.h"
#include "bench/archive/GiftAnimationFrames.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace lumora::bench;

// The frames are drawn and zipped once, before the loop, so a timed pass holds only the unpacking
// of an archive that stays the same throughout.
void unpackGiftAnimation(benchmark::State& state)
{
    char pattern[] = "/tmp/lumora-unpack-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto archive = folder / "gift.zip";
    int64_t frameBytes = 0;
    {
        lumora::ZipWriter writer(archive);
        // Counting from 1 to kFrames takes drawFrame's t up to 1, so the last disc has the full
        // radius of 110.
        for (int n = 1; n <= kFrames; ++n) {
            std::string png = drawFrame(n);
            frameBytes += int64_t(png.size());
            writer.addFile("gift/" + std::to_string(n) + ".png", png);
        }
        if (!writer.close())
            state.SkipWithError("archive not written");
    }
    for (auto _ : state) {
        auto result = lumora::unpackZip(archive, folder / "gift");
        if (!result.ok())
            state.SkipWithError(result.message.c_str());
        state.PauseTiming(); // the gift cache unpacks into a folder that does not exist yet
        std::filesystem::remove_all(folder / "gift");
        state.ResumeTiming();
    }
    // The rate counts the PNG bytes that come out, not the archive's packed size, which is
    // reported apart.
    state.SetBytesProcessed(state.iterations() * frameBytes);
    state.counters["archive_bytes"] = double(std::filesystem::file_size(archive));
    std::filesystem::remove_all(folder);
}
BENCHMARK(unpackGiftAnimation)->Unit(benchmark::kMillisecond);

} // namespace
