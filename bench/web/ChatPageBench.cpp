// A room's chat at a steady rate, from end to end through the room's own screen on loopback, in
// a window drawn 30 times a second as the program draws it (on an X server of the benchmark's
// own): the stand-in's chat server writes a line every 1/rate s for 10 s; the room's socket
// reads them, the room decodes them and hands them to its public chat page in a real web view.
// The page itself notes when each line is drawn (the animation frame after it was added), so
// the main loop is never held up by questions to the page while the lines flow. The rates sweep
// from 10 to 5,000 lines a second, so that where the lines shown a second fall behind those
// offered shows the capacity. Counters: offered_per_s, shown_per_s (lines drawn over the time
// from the first write to the last line drawn), shown_vs_offered, lost, and the time from the
// server's write to the line drawn (p50_ms, p99_ms).
#include "bench/ClientOnStandin.h"
#include "bench/app/ProcessTree.h"
#include "room/LiveRoomScreenViews.h"
#include "room/LiveViewController.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/ProcessEnvironment.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/DisplayWindow.h"
#include "platform/ui/web/UIWebView.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace lumora;

namespace {

constexpr const char* kRoomId = "60001";
constexpr auto kRun = std::chrono::seconds(10);
constexpr const char* kAllDrawn = "bench: every line is drawn";

// Milliseconds since the epoch, as the page's clock gives them.
double epochMillis()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Notes in drawnAt[n] when the line "第n句" is drawn, and raises the alert once `count` lines are.
// The watch of an earlier run stops first: it would note this run's lines in the same drawnAt, and
// its own count, reached early, would end this run before its last lines are drawn.
std::string watchLines(int count)
{
    return "(function(){if(window.lineWatch)lineWatch.disconnect();"
           "var drawn=window.drawnAt={},seen=0,fresh=[],frame=false;"
           "function now(){return performance.timeOrigin?performance.timeOrigin+performance.now():Date.now()}"
           "function draw(){frame=false;var t=now();fresh.forEach(function(n){if(!(n in drawn)){drawn[n]=t;++seen}});"
           "fresh=[];if(seen>=" + std::to_string(count) + ")alert('" + kAllDrawn + "')}"
           "window.lineWatch=new MutationObserver(function(records){records.forEach(function(r){r.addedNodes.forEach(function(node){"
           "var m=/第(\\d+)句/.exec(node.textContent||'');if(m)fresh.push(+m[1])})});"
           "if(fresh.length&&!frame){frame=true;requestAnimationFrame(draw)}});"
           "lineWatch.observe(document.getElementById('lines'),{childList:true})})()";
}

constexpr auto kFrame = std::chrono::milliseconds(33);

// An X server of the benchmark's own, the display of everything that follows (the window and
// the web engine's pages).
struct OwnDisplay {
    std::pair<std::string, pid_t> server = bench::startXvfb();
    OwnDisplay() { ProcessEnvironment::set("DISPLAY", server.first); }
    ~OwnDisplay() { bench::endProgram(server.second); }
};

struct Stage : OwnDisplay, bench::ClientOnStandin {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<LiveViewController> room;
    std::unique_ptr<DisplayWindow> display;
    bool entered = false;

    Stage()
    {
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        display = DisplayWindow::open(window);
        if (!started || !display)
            return;
        StarInfo star;
        star.userId = "20001";
        star.roomId = kRoomId;
        room = std::make_shared<LiveViewController>(star);
        root->presentViewController(room, false);
        entered = serveUntil(
            [&] {
                const auto sessions = service.chat().sessions();
                return page().isLoadFinished() && !sessions.empty() && sessions.back().entered;
            },
            std::chrono::seconds(60));
    }
    // Serves the loop and draws the window once a frame, as the program does, until `done` holds
    // or `timeout` has passed.
    bool serveDrawing(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        auto nextFrame = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() < end) {
            RunLoop::main().runUntil(done, std::chrono::milliseconds(1));
            if (std::chrono::steady_clock::now() >= nextFrame) {
                display->present();
                display->handleEvents();
                nextFrame += kFrame;
            }
        }
        return done();
    }
    LumoraChatView& page() { return *dynamic_cast<LiveRoomScreenViews&>(*room->roomViews()).tabView()->publicChatView(); }
};

void BM_ChatLinesThroughTheRoomToThePage(benchmark::State& state)
{
    static Stage stage;
    if (!stage.entered)
        return state.SkipWithError("the window could not be opened or the room was not entered");
    static bool allDrawn = false;
    UIWebView::setPageDialogHooks({.alert = [](UIWebView&, const std::string& message) {
        allDrawn = allDrawn || message == kAllDrawn;
    }});
    const int rate = int(state.range(0));
    const int count = rate * int(kRun.count());
    for (auto _ : state) {
        allDrawn = false;
        stage.page().webView()->evaluateJavaScript(watchLines(count));
        std::vector<double> written(size_t(count), 0);
        std::atomic<bool> done = false;
        std::thread writer([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int n = 0; n < count; ++n) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(n) * 1000000 / rate));
                const nlohmann::json line{
                    {"cmd", 501},
                    {"content", {{"sendername", "晚风"}, {"chatmsg", "第" + std::to_string(n) + "句 大家好"}, {"issecrect", 0}}}};
                written[size_t(n)] = epochMillis();
                stage.service.chat().pushLine(kRoomId, line.dump());
            }
            done = true;
        });
        stage.serveDrawing([&] { return done && allDrawn; }, kRun + std::chrono::seconds(30));
        writer.join();
        const auto drawnAt = nlohmann::json::parse(
            stage.page().webView()->stringByEvaluatingJavaScriptFromString("JSON.stringify(drawnAt)"), nullptr, false);
        std::vector<double> latencies;
        double lastDrawn = 0;
        if (drawnAt.is_object())
            for (const auto& [key, at] : drawnAt.items()) {
                const size_t n = std::stoul(key);
                if (n < written.size() && at.is_number()) {
                    latencies.push_back(at.get<double>() - written[n]);
                    lastDrawn = std::max(lastDrawn, at.get<double>());
                }
            }
        if (latencies.empty())
            return state.SkipWithError("no line was drawn");
        std::sort(latencies.begin(), latencies.end());
        state.SetIterationTime((lastDrawn - written.front()) / 1000);
        const double shown = double(latencies.size()) * 1000 / (lastDrawn - written.front());
        state.counters["offered_per_s"] = rate;
        state.counters["shown_per_s"] = shown;
        state.counters["shown_vs_offered"] = shown / rate;
        state.counters["lost"] = double(count) - double(latencies.size());
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    }
}
BENCHMARK(BM_ChatLinesThroughTheRoomToThePage)->ArgName("lines_per_s")->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
