// Opening a programme's replay from the stand-in service on loopback, with the real player: from
// the creation of the detail screen (the tap on a programme) and an immediate tap on play to the
// first picture drawn (milliseconds, median over the iterations).
#include "showroom/StarReviewViewController.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/net/Reachability.h"
#include "player/front/LMPlayerView.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;

struct Service {
    StandinService service;
    bool started = service.start();
    Service()
    {
        ClientConfig::apply("webRoot = " + service.webRoot());
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
    }
};

bool pictureShown(const LMPlayerView& view)
{
    const auto pixels = view.readPixels();
    const size_t row = size_t(view.backingHeight() / 2) * size_t(view.backingWidth()) * 4;
    for (size_t x = 0; x + 4 <= size_t(view.backingWidth()) * 4 && row + x + 2 < pixels.size(); x += 4)
        if (pixels[row + x] + pixels[row + x + 1] + pixels[row + x + 2] > 60)
            return true;
    return false;
}

void BM_ReplayTapToFirstPicture(benchmark::State& state)
{
    static Service stand;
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
