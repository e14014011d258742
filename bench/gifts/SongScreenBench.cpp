// The song-request screen against the stand-in service on loopback: opening it to its first
// drawn page of the star's songs, and eight keystrokes of a search, each cancelling the search
// before it, until the last one's hits are in the list.
#include "gifts/VodSongViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "service/ClientConfig.h"
#include "service/UserInfo.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lumora;

// The stand-in, the client pointed at it, and a window.
struct SongBench {
    SongBench()
    {
        AppFolders::setBundle(std::filesystem::path(LUMORA_SOURCE_DIR) / "resources");
        Clock::useManual();
        service.start();
        ClientConfig::apply("webRoot = " + service.webRoot() + "\nsongSearchHost = " + service.songSearchHost());
        // Fixes the network state, so the result does not depend on the machine's own connection.
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        UserInfo::sharedInstance().isLogin = true;
        window->makeKeyAndVisible();
    }
    // The configuration and the network override belong to the process, not to this object, so
    // they are dealt with here before another benchmark runs.
    ~SongBench()
    {
        service.stop();
        ClientConfig::reload();
        Reachability::setOverride(std::nullopt);
    }
    // Returns only when the first page of songs is in the list, so callers can draw or search at
    // once.
    std::shared_ptr<VodSongViewController> open()
    {
        auto screen = std::make_shared<VodSongViewController>();
        StarInfo star;
        star.userId = "20001";
        screen->setCurStarInfo(star);
        window->addSubview(screen->view());
        // The clock is manual, so the screen's timers get their time only from this call.
        RunLoop::main().advance(std::chrono::milliseconds(100));
        // Waits for exactly 15 songs; a first page of any other length would not end the wait.
        RunLoop::main().runUntil([&] { return screen->pages->arrSongs.size() == 15; });
        return screen;
    }

    StandinService service;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
};

void openSongScreen(benchmark::State& state)
{
    SongBench bench;
    for (auto _ : state) {
        auto screen = bench.open();
        benchmark::DoNotOptimize(ViewRenderer::render(*bench.window, 2));
        screen->view()->removeFromSuperview();
        // Drops work still queued for the closed screen, so that it does not run in the next pass.
        RunLoop::main().discardAll();
    }
}
BENCHMARK(openSongScreen)->Unit(benchmark::kMillisecond);

void eightKeystrokesToHits(benchmark::State& state)
{
    SongBench bench;
    // Opened once outside the loop, so only the typing and the search are timed.
    auto screen = bench.open();
    VodSongPages& pages = *screen->pages;
    const std::vector<std::string> typed = {"晚", "晚风", "晚风 ", "晚风 &", "晚风 & ", "晚风 & 星", "晚风 & 星光", "晚风 & 星光 1"};
    for (auto _ : state) {
        for (const auto& text : typed) {
            // The text is set and the change reported by hand, the two effects of a keystroke. The
            // main loop does not run between keystrokes, so the eight follow each other without a
            // pause.
            pages.searchBar->setText(text);
            pages.searchBarTextDidChange(pages.searchBar.get(), text);
        }
        RunLoop::main().runUntil([&] { return !pages.isSearchRunning() && !pages.arrSearch.empty(); });
        benchmark::DoNotOptimize(pages.arrSearch.size());
    }
    state.counters["hits"] = double(pages.arrSearch.size());
}
BENCHMARK(eightKeystrokesToHits)->Unit(benchmark::kMillisecond);

} // namespace
