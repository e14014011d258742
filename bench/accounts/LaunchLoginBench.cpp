// A cold launch with a remembered account: the lumora program started headless with a fresh
// home holding the account, until the stand-in service has answered its automatic login.
#include "tests/testkit/QuietProgram.h"
#include "tools/standin/StandinService.h"
#include "tools/standin/ReceivedRequest.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using namespace lumora;

namespace {

// Shared between the service's request observer and the benchmark's loop, so `logins` is read and
// changed only while `mutex` is held.
struct Answered {
    std::mutex mutex;
    std::condition_variable changed;
    int logins = 0;
};

void BM_ColdLaunchToAutomaticLogin(benchmark::State& state)
{
    StandinService service;
    if (!service.start())
        return state.SkipWithError("the stand-in service did not start");
    Answered answered;
    // Only a login call answered with 200 counts, so a refused login does not end the timed
    // stretch.
    service.setRequestObserver([&](const ReceivedRequest& request, int status) {
        if (fieldValue(request.fields, "mtd") != "MobileService.UserService.loginWithUserInfo" || status != 200)
            return;
        std::lock_guard lock(answered.mutex);
        ++answered.logins;
        answered.changed.notify_all();
    });
    const auto scratch = std::filesystem::temp_directory_path() / ("launch-login-" + std::to_string(getpid()));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a numbered home of its own, so no run finds what an earlier one
        // stored.
        const auto home = scratch / std::to_string(++run);
        std::filesystem::create_directories(home);
        const std::vector<std::string> args = {"--headless", "--web-root", service.webRoot(), "--home", home.string(),
                                               "--remember-login", "lumora_demo:demo1234", "--seconds", "30",
                                               "--output", (home / "out").string()};
        // Read before the program starts, so a login that is answered before the wait begins still
        // counts: with 2 logins before the third run, the wait ends at 3, at once if it is already
        // there.
        int before;
        {
            std::lock_guard lock(answered.mutex);
            before = answered.logins;
        }
        state.ResumeTiming();

        const pid_t pid = program::startQuietly(args);
        bool done = false;
        if (pid) {
            std::unique_lock lock(answered.mutex);
            done = answered.changed.wait_for(lock, std::chrono::seconds(30), [&] { return answered.logins > before; });
        }

        // Ending the program is not timed, and it comes before the check of `done` so that a
        // program that never logged in is ended too.
        state.PauseTiming();
        if (pid)
            program::endProgram(pid);
        if (!done)
            return state.SkipWithError("the program did not log in by itself");
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
// Real time is measured because the work happens in another process, whose CPU time this one's
// clock would not show.
BENCHMARK(BM_ColdLaunchToAutomaticLogin)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
