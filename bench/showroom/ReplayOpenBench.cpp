// Opening a programme's replay from the stand-in service on loopback, with the real player: from
// the creation of the detail screen (the tap on a programme) and an immediate tap on play to the
// first picture drawn (milliseconds, median over the iterations).
#include "bench/showroom/StandinLoopback.h"
#include "showroom/StarReviewViewController.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace lumora;
using namespace lumora::bench;

namespace {

using Clock = std::chrono::steady_clock;

void BM_ReplayTapToFirstPicture(benchmark::State& state)
{
    static StandinLoopback stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    const nlohmann::json programme = {{"showId", 290}, {"status", 2}, {"roomStatus", 0}, {"title", "琪薇访谈"},
                                      {"reviewUrl", stand.service.webRoot() + "media/replay.mp4"}, {"mobileCover", ""}};
    std::vector<double> firstPictures;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto detail = std::make_shared<StarReviewViewController>(programme, nullptr);
        detail->view();
        auto video = detail->videoView();
        video->actionPlayOrPause(nullptr);
        const bool shown = serveUntil([&] { return video->playerLayer() && pictureShown(*video->playerLayer()); },
                                      std::chrono::seconds(20));
        firstPictures.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        video->closePlayer();
        detail.reset();
        RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
        if (!shown)
            return state.SkipWithError("no picture in time");
    }
    std::sort(firstPictures.begin(), firstPictures.end());
    state.counters["first_picture_ms"] = firstPictures[firstPictures.size() / 2];
}
BENCHMARK(BM_ReplayTapToFirstPicture)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
