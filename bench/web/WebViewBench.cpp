// Web pages: the time from loadRequest to the first drawn page of the process's first view
// (engine and web process started for it: cold), of a new view once the engine has started
// ahead, and of a view loading again (warm); and the main loop's time per drawn update.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/web/UIWebView.h"
#include "tests/platform/ui/DarkPixels.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

using namespace lumora;

namespace {

constexpr auto kWait = std::chrono::seconds(60);

// One page with Chinese text, served on loopback for the whole run.
struct PageServer {
    httplib::Server server;
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread{[this] { server.listen_after_bind(); }};

    PageServer()
    {
        server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<body style='margin:0;font-size:40px'>中文页面</body>", "text/html; charset=utf-8");
        });
    }
    ~PageServer()
    {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/page"; }
};

PageServer& pages()
{
    static PageServer server;
    return server;
}

// Serves the loop until the view shows dark pixels (the page's text) in its top band; the view
// is drawn each time the page marks it changed.
bool waitForDrawnText(UIWebView& web)
{
    bool drawn = false;
    RunLoop::main().runUntil(
        [&] {
            if (!drawn && web.needsDisplay())
                drawn = darkPixels(*ViewRenderer::render(web), 0, 0, 640, 100) > 0;
            return drawn;
        },
        kWait);
    return drawn;
}

// The first view of the process: the display, GTK and the shared web process start with it.
void BM_LoadToFirstDrawnPageCold(benchmark::State& state)
{
    for (auto _ : state) {
        auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
        web->loadRequest({pages().url()});
        if (!waitForDrawnText(*web))
            state.SkipWithError("no page drawn");
        state.PauseTiming();
        web.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadToFirstDrawnPageCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A new view, as a room makes for its chat page, once the engine has been started ahead.
void BM_LoadToFirstDrawnPageOfANewView(benchmark::State& state)
{
    for (auto _ : state) {
        auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
        web->loadRequest({pages().url()});
        if (!waitForDrawnText(*web)) {
            state.SkipWithError("no page drawn");
            break;
        }
        state.PauseTiming();
        web.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadToFirstDrawnPageOfANewView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LoadToFirstDrawnPageWarm(benchmark::State& state)
{
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 240));
    web->loadHTMLString("<body></body>");
    RunLoop::main().runUntil([&] { return !web->isLoading() && web->request().url == "about:blank"; }, kWait);
    for (auto _ : state) {
        state.PauseTiming();
        web->loadHTMLString("<body></body>");
        RunLoop::main().runUntil([&] {
            return web->request().url == "about:blank" && !web->isLoading() &&
                   darkPixels(*ViewRenderer::render(*web), 0, 0, 640, 100) == 0;
        }, kWait);
        state.ResumeTiming();
        web->loadRequest({pages().url()});
        if (!waitForDrawnText(*web)) {
            state.SkipWithError("no page drawn");
            break;
        }
    }
}
BENCHMARK(BM_LoadToFirstDrawnPageWarm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// CPU time of the main loop per page update: the script that changes the page, serving the
// loop until the change is drawn, and drawing it into the view tree.
void BM_MainLoopTimePerDrawnUpdate(benchmark::State& state)
{
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 480));
    web->loadRequest({pages().url()});
    waitForDrawnText(*web);
    int n = 0;
    for (auto _ : state) {
        web->stringByEvaluatingJavaScriptFromString("document.body.innerText = '第 " + std::to_string(++n) + " 次'");
        RunLoop::main().runUntil([&] { return web->needsDisplay(); }, kWait);
        ViewRenderer::render(*web);
    }
}
BENCHMARK(BM_MainLoopTimePerDrawnUpdate)->Unit(benchmark::kMillisecond);

} // namespace
