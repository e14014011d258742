// A room's chat from end to end, on loopback: lines written by the stand-in's chat server, read
// by the chat socket, decoded, and run by the chat page in a real web view. Measures lines per
// second and one line's time from the server's write to the page having run it: a script that
// answers comes back only after every script handed over before it has run.
#include "tests/room/ChatPageVisit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);

struct Room {
    StandinService service;
    std::shared_ptr<ChatPageVisit> visit = std::make_shared<ChatPageVisit>();
    bool entered = service.start() && visit->enter(service, kWait);
};

Room& room()
{
    static Room room;
    return room;
}

void BM_ChatLinesToPage(benchmark::State& state)
{
    auto& r = room();
    if (!r.entered)
        return state.SkipWithError("the room could not be entered");
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const int target = r.visit->linesShown + batch;
        for (int i = 0; i < batch; ++i)
            r.service.chat().pushLine(kRoomId, chatLine("晚风听歌", "第" + std::to_string(i) + "句"));
        if (!RunLoop::main().runUntil([&] { return r.visit->linesShown >= target; }, kWait))
            return state.SkipWithError("lines were lost");
        r.visit->page->stringByEvaluatingJavaScriptFromString("0");
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_ChatLinesToPage)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChatLineLatency(benchmark::State& state)
{
    auto& r = room();
    if (!r.entered)
        return state.SkipWithError("the room could not be entered");
    std::vector<double> micros;
    for (auto _ : state) {
        const int target = r.visit->linesShown + 1;
        const auto written = Clock::now();
        r.service.chat().pushLine(kRoomId, chatLine("夜猫子", "今晚唱什么？"));
        if (!RunLoop::main().runUntil([&] { return r.visit->linesShown >= target; }, kWait))
            return state.SkipWithError("a line was lost");
        r.visit->page->stringByEvaluatingJavaScriptFromString("0");
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - written).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_ChatLineLatency)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
