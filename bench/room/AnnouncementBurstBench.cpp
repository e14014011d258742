// A burst of 20 paid broadcasts and 20 fly screens arriving while the room's chat flows: each
// arrival is queued on the main loop, and each line is built (text measured, emoji placed) when
// its turn comes and then scrolled and drawn. The longest single main-loop step is the longest
// a chat line waits behind the announcements. Time on the main loop is measured on the real
// clock while the manual clock runs the queues through (milliseconds per burst).
#include "room/LiveDisplayQueues.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using Real = std::chrono::steady_clock;

double millisSince(Real::time_point start)
{
    return std::chrono::duration<double, std::milli>(Real::now() - start).count();
}

const BroadcastMessage kBroadcast{.nickName = "晚风听歌",
                                 .userId = "10001",
                                 .starNickName = "小鹿唱歌",
                                 .content = "主播今晚唱得太好了[微笑]大家一起来听歌[鼓掌]"};
const BroadcastMessage kFlyScreen{.nickName = "晚风听歌", .userId = "10001", .content = "飞屏祝主播人气高涨[玫瑰][玫瑰]"};

struct Burst {
    double worstStep = 0, arrivals = 0, drawing = 0;
    int frames = 0;

    void run()
    {
        auto overlay = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));
        auto queues = LiveDisplayQueues::create(overlay, {});
        const auto arriving = Real::now();
        for (int i = 0; i < 20; ++i) {
            const auto step = Real::now();
            queues->addSystemMessage(kBroadcast);
            queues->addFlyScreenMessage(kFlyScreen);
            worstStep = std::max(worstStep, millisSince(step));
        }
        arrivals += millisSince(arriving);
        // A frame every half second of the queues' time until both are empty.
        while (!queues->arrSystemMsg().empty() || !queues->arrFlyScreenMsg().empty()) {
            const auto step = Real::now();
            RunLoop::main().advance(seconds(0.5));
            worstStep = std::max(worstStep, millisSince(step));
            const auto frame = Real::now();
            benchmark::DoNotOptimize(ViewRenderer::render(*overlay, 2));
            drawing += millisSince(frame);
            ++frames;
        }
    }
};

void BM_AnnouncementBurst(benchmark::State& state)
{
    Clock::useManual();
    Burst{}.run(); // fonts and emoji pictures are loaded once per process
    Burst burst;
    for (auto _ : state)
        burst.run();
    const double runs = double(state.iterations());
    state.counters["arrivals_ms"] = burst.arrivals / runs;
    state.counters["frames"] = burst.frames / runs;
    state.counters["frames_ms"] = burst.drawing / runs;
    state.counters["worst_step_ms"] = burst.worstStep;
}
BENCHMARK(BM_AnnouncementBurst)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
