// A later launch whose statistics queues hold 100 unsent records each (and one with empty queues):
// the lumora program started headless with a fresh home holding them, until the home screen has asked for its star
// list of popular rooms and the stand-in service has answered.
#include "tests/testkit/QuietProgram.h"
#include "platform/foundation/PropertyList.h"
#include "stats/InfoCacheHelper.h"
#include "stats/RecordArchive.h"
#include "tools/standin/ReceivedRequest.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace lumora;

namespace {

// The defaults of a later launch whose queues hold `records` each, as an earlier run without
// network left them.
nlohmann::json preferencesWithQueues(int64_t records)
{
    nlohmann::json events = nlohmann::json::array(), devices = nlohmann::json::array();
    for (int64_t i = 0; i < records; ++i) {
        Event event;
        event.time = "2014-05-01 20:00:00";
        event.eventidentifier = "liveroom_gift";
        event.statistics = static_cast<float>(i);
        event.acc = 1;
        events.push_back(RecordArchive::archive(event));
        ClientData device;
        device.time = event.time;
        device.devicename = "iPhone6,2";
        devices.push_back(RecordArchive::archive(device));
    }
    return {{"everLaunched", true},
            {InfoCacheHelper::kUserEventInfo, events},
            {InfoCacheHelper::kAppLauchInfo, devices},
            {InfoCacheHelper::kAppExpectionErrorInfo, nlohmann::json::array()}};
}

void BM_LaunchWithQueuedRecordsToTheHomeList(benchmark::State& state)
{
    StandinService service;
    if (!service.start())
        return state.SkipWithError("the stand-in service did not start");
    std::mutex mutex;
    std::condition_variable changed;
    int listsAnswered = 0;
    service.setRequestObserver([&](const ReceivedRequest& request, int status) {
        if (fieldValue(request.fields, "mtd") != "MobileService.IndexService.getPopularLiveRoomList" || status != 200)
            return;
        std::lock_guard lock(mutex);
        ++listsAnswered;
        changed.notify_all();
    });
    const auto scratch = std::filesystem::temp_directory_path() / ("launch-queues-" + std::to_string(getpid()));
    const nlohmann::json preferences = preferencesWithQueues(state.range(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = scratch / std::to_string(++run);
        std::filesystem::create_directories(home / "Library/Preferences");
        if (!PropertyList::write(home / "Library/Preferences/lumora.plist", preferences))
            return state.SkipWithError("the preferences could not be written");
        const std::vector<std::string> args = {"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                               "--seconds", "60", "--output", (home / "out").string()};
        int before;
        {
            std::lock_guard lock(mutex);
            before = listsAnswered;
        }
        state.ResumeTiming();

        const pid_t pid = program::startQuietly(args);
        bool done = false;
        if (pid) {
            std::unique_lock lock(mutex);
            done = changed.wait_for(lock, std::chrono::seconds(60), [&] { return listsAnswered > before; });
        }

        state.PauseTiming();
        if (pid)
            program::endProgram(pid);
        if (!done)
            return state.SkipWithError("the home screen never asked for its list");
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
// 0: empty queues, for comparison; 100: each queue full.
BENCHMARK(BM_LaunchWithQueuedRecordsToTheHomeList)
    ->Arg(0)
    ->Arg(static_cast<int64_t>(InfoCacheHelper::kMostRecords))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
