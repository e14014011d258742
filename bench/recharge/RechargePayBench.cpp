// The pay tap of the phone card and Alipay pages against the stand-in service on loopback: from
// the tap to the paying overlay (or progress) shown, and to the order's reply handled on the
// main loop (milliseconds, medians over the iterations).
#include "bench/ClientOnStandin.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/AlipayApi.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "service/ClientConfig.h"
#include "service/UserInfo.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;

// Both benchmarks share this one signed-in client and window. The base class is built first, then
// the window and root, and the constructor body puts the root on screen so that the pages have
// something to be presented on.
struct Stage : bench::ClientOnStandin {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    Stage()
    {
        RunLoop::main();
        UserInfo& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = "10001";
        user.halvaneId = "h20140001";
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        AlipayApi::setInstalled(true);
    }
    // Runs the main loop on the calling thread until the condition holds, for ten seconds at most.
    void serveUntil(const std::function<bool()>& done) { RunLoop::main().runUntil(done, std::chrono::seconds(10)); }
};

// Built on the first call, so nothing is set up until a benchmark runs; the second benchmark gets
// the same object.
Stage& stage()
{
    static Stage s;
    return s;
}

double millisSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Takes its own copy because sorting reorders it, leaving the caller's samples in the order taken.
// An even count gives the upper of the two middle values: 30 samples give index 15, the 16th
// smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PhoneCardTapToOverlayAndOrder(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.started)
        return state.SkipWithError("the stand-in service did not start");
    std::vector<double> shown, answered;
    int card = 0;
    for (auto _ : state) {
        // Building, presenting and filling the page stay out of the benchmark's own time; the
        // counters start from their own clock just before the tap.
        state.PauseTiming();
        auto page = std::make_shared<PayByMobleCardView>();
        s.root->presentViewController(page, false);
        char serial[24];
        // Zero-padded to 17 digits, so the first is 00000000000000001 and each iteration pays with
        // a different card number.
        std::snprintf(serial, sizeof serial, "%017d", ++card);
        page->cardNo->setText(serial);
        page->cardPwd->setText(std::string(18, '2'));
        state.ResumeTiming();

        const auto start = Clock::now();
        uitest::tap(*page->submitBtn);
        // The main loop has not been run since the tap, so the overlay must come up within the
        // tap's own handling.
        if (!page->loadview || !page->loadview->superview())
            return state.SkipWithError("no overlay after the tap");
        shown.push_back(millisSince(start));
        s.serveUntil([&] { return page->loadview && page->loadview->isTimer; });
        answered.push_back(millisSince(start));

        state.PauseTiming();
        // The page's timer and overlay are stopped before the page is dismissed, and the loop runs
        // until the root presents nothing, so the next iteration can present a fresh page.
        page->timer->invalidate();
        page->loadview->hideAlertView();
        s.root->dismissViewControllerAnimated(false);
        s.serveUntil([&] { return !s.root->presentedViewController(); });
        state.ResumeTiming();
    }
    state.counters["overlay_ms"] = median(shown);
    state.counters["order_answered_ms"] = median(answered);
}
BENCHMARK(BM_PhoneCardTapToOverlayAndOrder)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_AlipayTapToProgressAndOrder(benchmark::State& state)
{
    Stage& s = stage();
    if (!s.started)
        return state.SkipWithError("the stand-in service did not start");
    // One page serves every iteration here, unlike the phone card benchmark, so no pausing is
    // needed.
    auto page = std::make_shared<PayByAlipayVC>();
    s.root->presentViewController(page, false);
    std::vector<double> shown, answered;
    for (auto _ : state) {
        // Payments from earlier iterations stay counted, so the wait is for growth: with 3 before
        // the tap, it ends at 4.
        const size_t before = AlipayApi::payments().size();
        const auto start = Clock::now();
        uitest::tap(*page->submitBtn);
        if (!page->hud)
            return state.SkipWithError("no progress after the tap");
        shown.push_back(millisSince(start));
        s.serveUntil([&] { return AlipayApi::payments().size() > before; });
        answered.push_back(millisSince(start));
    }
    state.counters["progress_ms"] = median(shown);
    state.counters["order_answered_ms"] = median(answered);
    s.root->dismissViewControllerAnimated(false);
}
BENCHMARK(BM_AlipayTapToProgressAndOrder)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
