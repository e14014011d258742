// Looking up a kept response in the shared URL cache: from memory, and from its file when the
// memory holds nothing (what the first request after a restart costs).
#include "platform/net/URLCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kEntries = 100;

lumora::HttpRequest page(int n)
{
    lumora::HttpRequest request;
    request.url = "http://127.0.0.1/MServices.php?page=" + std::to_string(n);
    return request;
}

// A cache holding kEntries responses of `bodySize` bytes, in a folder of its own.
struct FilledCache {
    std::filesystem::path folder;
    std::unique_ptr<lumora::URLCache> cache;

    FilledCache(uint64_t memoryCapacity, size_t bodySize)
    {
        char pattern[] = "/tmp/lumora-urlcache-bench-XXXXXX";
        folder = mkdtemp(pattern);
        cache = std::make_unique<lumora::URLCache>(memoryCapacity, 64 << 20, folder.string());
        lumora::HttpResponse response{200, {{"Cache-Control", "max-age=600"}, {"Content-Type", "image/png"}}, {}};
        response.body.assign(bodySize, 0x5a);
        for (int n = 0; n < kEntries; ++n)
            cache->storeCachedResponse({response, std::chrono::system_clock::now()}, page(n));
    }
    ~FilledCache()
    {
        cache.reset();
        std::filesystem::remove_all(folder);
    }
};

void lookup(benchmark::State& state, uint64_t memoryCapacity)
{
    FilledCache filled(memoryCapacity, static_cast<size_t>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        auto kept = filled.cache->cachedResponse(page(n));
        if (!kept)
            state.SkipWithError("entry missing");
        benchmark::DoNotOptimize(kept);
        n = (n + 1) % kEntries;
    }
    state.SetItemsProcessed(state.iterations());
}

void lookupInMemory(benchmark::State& state) { lookup(state, 64 << 20); }
void lookupOnDisk(benchmark::State& state) { lookup(state, 0); }
BENCHMARK(lookupInMemory)->Arg(1 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(lookupOnDisk)->Arg(1 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

} // namespace
