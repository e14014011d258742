// Converting a minute of a song with its voice track into an M4A file through the controller,
// as the recording screens do, as a multiple of real time (wall clock).
#include "bench/player/BenchMedia.h"
#include "player/front/PlayerRecording.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

constexpr int kSeconds = 60;

// Carries the end of a conversion from the controller's callback to the benchmark waiting on it.
// The callback is a plain function, so it finds its object through the controller's user data.
struct ConvertDone {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    static void callback(PlayerController* controller, int code, int, int)
    {
        // Other events pass through the same callback and must not end the wait.
        if (code != PLAYER_EVENT_CONVERT_DONE)
            return;
        auto* self = static_cast<ConvertDone*>(player_controller_user_data(controller));
        std::lock_guard lock(self->mutex);
        self->done = true;
        self->changed.notify_all();
    }
};

void BM_ConvertDuet(benchmark::State& state)
{
    const std::string input = benchDuet(kSeconds);
    const std::string output = (std::filesystem::temp_directory_path() / "lumora-convert-bench.m4a").string();
    if (input.empty()) {
        state.SkipWithError("ffmpeg could not make the duet");
        return;
    }
    for (auto _ : state) {
        // Made anew for each conversion so that the flag starts false. The controller holds a bare
        // pointer to it, so the controller has to be destroyed before this goes out of scope, as
        // happens below on both outcomes.
        ConvertDone done;
        PlayerController* controller = player_controller_create(ConvertDone::callback);
        // Set before the conversion starts, because the callback reads it.
        player_controller_set_user_data(controller, &done);
        const auto start = std::chrono::steady_clock::now();
        player_controller_start_convert(controller, input.c_str(), output.c_str(), 1);
        std::unique_lock lock(done.mutex);
        // The flag is tested before sleeping, so an event that came before the lock was taken is
        // not missed. After two minutes without one the result is false.
        const bool finished = done.changed.wait_for(lock, std::chrono::minutes(2), [&] { return done.done; });
        // Taken before the controller is torn down, which keeps stopping and destroying out of the
        // result.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Released before stopping, since a callback still waiting for this mutex could otherwise
        // hold up a stop that waits for it.
        lock.unlock();
        player_controller_stop_convert(controller);
        player_controller_destroy(controller);
        if (!finished) {
            state.SkipWithError("the conversion did not end");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
    // The rate divides by the manually set times: three conversions of 60 s taking 6 s in all give
    // 180 / 6 = 30 times real time.
    state.counters["x_real_time"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove(output);
}

} // namespace

BENCHMARK(BM_ConvertDuet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
