// Opening the live room's seat overlay, on loopback against the stand-in service: from the tap
// (the overlay made and laid over the room) to the seats shown, through the star's summary and
// the seat list over HTTP and the queued redraw, and the first drawing of the room with it.
#include "room/LiveRushSeatView.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace lumora;

namespace {

void BM_TapToSeatsShown(benchmark::State& state)
{
    AppFolders::setBundle(std::filesystem::path(LUMORA_SOURCE_DIR) / "resources");
    char home[] = "/tmp/lumora-seat-bench-XXXXXX"; // the hint's flag is stored there, not in the user's home
    AppFolders::setHome(mkdtemp(home));
    StandinService service;
    if (!service.start())
        return state.SkipWithError("the stand-in service did not start");
    ClientConfig::apply("webRoot = " + service.webRoot());
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    UserDefaults::standardUserDefaults().setBool(true, LiveRushSeatView::kHintShownKey);
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    StarInfo star;
    star.userId = "20001";
    star.roomId = "60001";
    star.nickName = "小鹿唱歌";
    for (auto _ : state) {
        auto overlay = LiveRushSeatView::initWithFrame(window->bounds());
        overlay->updateData(star, true, {});
        window->addSubview(overlay);
        const bool shown = serveUntil([&] { return overlay->m_bottomBarView()->viewWithTag(RushSeatOverlay::kHolderNameTag) != nullptr; });
        if (!shown)
            return state.SkipWithError("the seats were not shown");
        benchmark::DoNotOptimize(ViewRenderer::render(*window, 2));
        overlay->removeFromSuperview();
    }
    Reachability::setOverride(std::nullopt);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_TapToSeatsShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
