// Seeking in a ten-minute replay from the stand-in service on loopback, with the real player
// and the replay view's own slider: from the release of the slider (the seek call) to the first
// picture of the new place drawn (milliseconds; median and slowest over the iterations; and,
// as seek_done_ms, the median time until the seek completed and playing resumed). Each
// seek starts paused, so that only the seek can change the picture.
#include "bench/showroom/StandinLoopback.h"
#include "showroom/AVVideoView.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

using namespace lumora;
using namespace lumora::bench;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kKeyFrameSeconds = 5;

// Places on the slider, far apart and in no order, so that no seek lands near the last one.
constexpr float kPlaces[] = {0.10f, 0.73f, 0.35f, 0.92f, 0.51f, 0.18f, 0.66f, 0.04f, 0.84f, 0.42f};

void slideTo(AVVideoView& video, float value)
{
    auto& slider = *video.playSlider();
    slider.sendActionsForControlEvents(UIControlEventTouchDown);
    slider.setValue(value);
    slider.sendActionsForControlEvents(UIControlEventValueChanged);
}

void BM_ReplaySeekToPicture(benchmark::State& state)
{
    static StandinLoopback stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    auto video = AVVideoView::initWithFrame(CGRectMake(0, 44, 320, 180));
    video->playMovieWithURLStr(stand.service.webRoot() + "media/replay-10min.mp4", "琪薇访谈", "");
    if (!serveUntil([&] { return video->player()->currentItem()->status() == AVPlayerItemStatus::ReadyToPlay; },
                    std::chrono::seconds(20)))
        return state.SkipWithError("the replay did not open");
    const double total = CMTimeGetSeconds(video->player()->currentItem()->duration());
    if (total < 590)
        return state.SkipWithError("the replay is not ten minutes long");
    video->actionPlayOrPause(nullptr);
    serveUntil([&] { return video->playerLayer() && pictureShown(*video->playerLayer()); }, std::chrono::seconds(20));

    std::vector<double> seeks, done;
    size_t next = 0;
    for (auto _ : state) {
        if (video->isPlaying())
            video->actionPlayOrPause(nullptr);
        RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100)); // a drawn picture settles
        const auto before = middleRow(*video->playerLayer());
        const float place = kPlaces[next++ % std::size(kPlaces)];
        slideTo(*video, place);

        const auto start = Clock::now();
        video->actionVideoSlideTouchUpInside(video->playSlider().get());
        // The seek's completion plays again; then the picture of the new place is drawn.
        serveUntil([&] { return video->isPlaying(); }, std::chrono::seconds(20));
        done.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const bool shown = serveUntil([&] { return middleRow(*video->playerLayer()) != before; }, std::chrono::seconds(20));
        seeks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const double at = CMTimeGetSeconds(video->player()->currentTime());
        if (!shown)
            return state.SkipWithError("no new picture in time");
        // The player lands on the key frame at or before the place (they are 5 s apart).
        const double sought = std::floor(place * total);
        if (at < sought - kKeyFrameSeconds - 0.5 || at > sought + 2)
            return state.SkipWithError("the picture is not from the place sought");
    }
    video->closePlayer();
    std::sort(seeks.begin(), seeks.end());
    state.counters["seek_to_picture_ms"] = seeks[seeks.size() / 2];
    state.counters["slowest_ms"] = seeks.back();
    std::sort(done.begin(), done.end());
    state.counters["seek_done_ms"] = done[done.size() / 2];
}
BENCHMARK(BM_ReplaySeekToPicture)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
