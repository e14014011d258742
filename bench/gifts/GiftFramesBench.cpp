// A gift's frames from the moment its download is done to the moment they are ready for the
// room: the archive of 60 frames of 240x240 PNG unpacked into the cache and decoded, on the
// main loop as the cache does it (so the main loop is busy for the whole wall time). Peak
// memory is the process's resident high-water mark; the decoded frames' bytes are counted.
#include "bench/archive/GiftAnimationFrames.h"
#include "gifts/GiftManager.h"
#include "platform/archive/ZipUnpack.h"
#include "platform/archive/ZipWriter.h"
#include "platform/ui/UIImage.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace lumora;

void giftFramesReady(benchmark::State& state)
{
    char pattern[] = "/tmp/lumora-gift-bench-XXXXXX";
    const std::filesystem::path cache = mkdtemp(pattern);
    const auto archive = cache / "601.zip";
    {
        ZipWriter writer(archive);
        for (int n = 1; n <= bench::kFrames; ++n)
            writer.addFile(std::to_string(n) + ".png", bench::drawFrame(n));
        if (!writer.close())
            state.SkipWithError("archive not written");
    }
    double decodedBytes = 0;
    for (auto _ : state) {
        auto unpacked = unpackZip(archive, cache / "601");
        auto frames = GiftManager::getGiftImagesWithFilePath(cache / "601");
        if (!unpacked.ok() || !frames || frames->size() != size_t(bench::kFrames))
            state.SkipWithError("frames not ready");
        decodedBytes = 0;
        for (const auto& frame : *frames)
            decodedBytes += frame->size().width * frame->size().height * frame->scale() * frame->scale() * 4;
        benchmark::DoNotOptimize(frames);
        state.PauseTiming(); // every download unpacks into a folder that does not exist yet
        std::filesystem::remove_all(cache / "601");
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["decoded_MB"] = decodedBytes / (1 << 20);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
    std::filesystem::remove_all(cache);
}
BENCHMARK(giftFramesReady)->Unit(benchmark::kMillisecond);

} // namespace
