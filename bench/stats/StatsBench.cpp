// The statistics agent's costs: building and signing a device record (two keychain reads and
// two digests, as every record does), and one synchronous post on loopback.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DeviceIdentifier.h"
#include "service/ClientConfig.h"
#include "stats/RADOzozu.h"
#include "stats/RecordPosts.h"
#include "tools/standin/StandinService.h"
#include "tools/standin/StatisticsHost.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

// Measures making a statistics record and posting one. Both benchmarks first set up a home folder
// and a fixed device identifier, then share one identity. The first builds and serialises a new
// record per iteration; the second points the client configuration at a local host and posts the
// same event repeatedly.
struct BenchHome {
    BenchHome()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumora-stats-bench-XXXXXX";
        if (const char* home = mkdtemp(pattern))
            lumora::AppFolders::setHome(home);
        lumora::DeviceIdentifier::useFixed("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    }
    ~BenchHome() { std::filesystem::remove_all(lumora::AppFolders::home()); }
};

RADOzozu::Identity identity() { return {"1", ClientConfig::statisticsAppKey(), "1009", "3"}; }

void BM_BuildAndSignDeviceRecord(benchmark::State& state)
{
    BenchHome home;
    for (auto _ : state) {
        ClientData record = RADOzozu::getDeviceInfo(identity());
        std::string text = AppLauchInfoCollection::dictionaryOf(record).dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BuildAndSignDeviceRecord);

void BM_PostEventOnLoopback(benchmark::State& state)
{
    BenchHome home;
    lumora::StatisticsHost host(lumora::SharedConstants::load(lumora::StandinService::defaultClientConfig()));
    if (!host.start()) {
        state.SkipWithError("the statistics host did not start");
        return;
    }
    // Has to follow start() and precede the first post, so that the events go to this host.
    ClientConfig::apply("statisticsHost = " + host.root());
    Event event;
    RADOzozu::configureCommonData(event, identity());
    event.acc = 1;
    event.eventidentifier = "liveroom_gift";
    event.statistics = 300;
    for (auto _ : state) {
        CommonReturn result = UserEventInfoCollection::postEvent(event);
        if (result.status != 0)
            state.SkipWithError("a post failed");
        // Cleared each round so that posts do not pile up with the iteration count; the call falls
        // inside the timed region.
        host.clearPosts();
    }
    host.stop();
}
BENCHMARK(BM_PostEventOnLoopback)->Unit(benchmark::kMicrosecond);

} // namespace
