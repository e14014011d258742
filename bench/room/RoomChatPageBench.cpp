// A room's chat messages from the message object to its public chat page: each one serialised,
// handed to the tab view and run by the stand-in's chat page in a real web view. Measures
// messages per second, the main loop's time per message, and the page's frame times while it
// takes them (the intervals between its animation frames).
#include "room/LiveTabView.h"

#include "platform/foundation/RunLoop.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);

struct Room {
    StandinService service;
    bool started = service.start() && !ClientConfig::apply("webRoot = " + service.webRoot());
    std::shared_ptr<LiveTabView> tabs = LiveTabView::initWithFrame(CGRectMake(0, 0, 320, 328), "60001", "20001", {}, {});
    bool loaded = started && load();

    bool load()
    {
        tabs->loadWebRequest();
        return RunLoop::main().runUntil([&] { return tabs->publicChatView()->isLoadFinished(); }, kWait);
    }
    std::string eval(const std::string& script)
    {
        return tabs->publicChatView()->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
};

Room& room()
{
    static Room room;
    return room;
}

nlohmann::json chatMessage(int n)
{
    return {{"cmd", 501},
            {"roomid", "60001"},
            {"time", "1797090000"},
            {"content",
             {{"senderid", "10002"},
              {"sendername", "晚风听歌"},
              {"senderrichlevel", "3"},
              {"receiverid", "0"},
              {"receivername", ""},
              {"receiverrichlevel", "0"},
              {"chatmsg", "第" + std::to_string(n) + "句：今晚唱什么？"},
              {"issecrect", 0}}}};
}

// The page records the time of each animation frame from now on (one recorder, started once).
constexpr const char* kStartFrames =
    "window.frameTimes = [];"
    "if (!window.recordingFrames) { window.recordingFrames = true;"
    " (function tick(t) { frameTimes.push(t); requestAnimationFrame(tick); })(performance.now()); } 0";
constexpr const char* kFrameIntervals =
    "(function () { var d = []; for (var i = 1; i < frameTimes.length; ++i) d.push(frameTimes[i] - frameTimes[i - 1]);"
    " return d.join(','); })()";

void BM_ChatMessagesToPage(benchmark::State& state)
{
    auto& r = room();
    if (!r.loaded)
        return state.SkipWithError("the chat page did not load");
    const int batch = static_cast<int>(state.range(0));
    std::vector<double> frames;
    double mainLoopMicros = 0;
    int sent = 0;
    for (auto _ : state) {
        r.eval(kStartFrames);
        const auto start = SteadyClock::now();
        for (int i = 0; i < batch; ++i)
            r.tabs->loadChatMsg(true, chatMessage(++sent).dump());
        mainLoopMicros += std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
        // Answers once every message handed over before it has run.
        r.eval("0");
        std::string intervals = r.eval(kFrameIntervals);
        for (size_t at = 0; at < intervals.size();) {
            const size_t comma = std::min(intervals.find(',', at), intervals.size());
            frames.push_back(std::stod(intervals.substr(at, comma - at)));
            at = comma + 1;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["main_us_per_msg"] = mainLoopMicros / double(state.iterations() * batch);
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        state.counters["frame_p50_ms"] = frames[frames.size() / 2];
        state.counters["frame_max_ms"] = frames.back();
    }
}
BENCHMARK(BM_ChatMessagesToPage)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
