// The room controller's own part of entering, on loopback against the stand-in service: a
// visitor's identity and the room information over HTTP, the chat connection and its enter
// line, and the first line the server sends handed to the room's views. It starts no link,
// shows no page and plays no stream (the views only record their calls): it is not the time a
// user waits from a link, which also holds the program's start, the web engine, the chat page
// and the stream. Each stage's end is timed from the room's creation (milliseconds, medians
// over the iterations).
#include "bench/ClientOnStandin.h"
#include "room/LiveViewController.h"
#include "tests/room/RecordingRoomViews.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;

using Service = bench::ClientOnStandin;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RoomControllerToFirstChatLineHandled(benchmark::State& state)
{
    static Service stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    const std::string line =
        nlohmann::json{{"cmd", 501}, {"content", {{"sendername", "晚风"}, {"chatmsg", "欢迎"}, {"issecrect", 0}}}}.dump();
    std::vector<double> services, connects, firstLines;
    for (auto _ : state) {
        StarInfo star;
        star.userId = "20001";
        star.roomId = "60001";
        auto views = std::make_shared<RecordingRoomViews>();
        const auto start = Clock::now();
        auto room = std::make_shared<LiveViewController>(star);
        room->setRoomViews(views);
        room->view(); // loading the view starts the visit

        bool ok = serveUntil([&] { return !views->callsStarting("loadWebRequest").empty(); });
        services.push_back(millisSince(start));
        ok = ok && serveUntil([&] { return room->clientSocket()->isConnected(); });
        connects.push_back(millisSince(start));
        // The server sends the room's lines once the enter line has reached it.
        ok = ok && serveUntil([&] { return stand.service.chat().pushLine("60001", line) == 1; });
        ok = ok && serveUntil([&] { return !views->callsStarting("chat ").empty(); });
        firstLines.push_back(millisSince(start));
        room->exitRoom();
        if (!ok)
            return state.SkipWithError("the room was not entered in time");
    }
    state.counters["service_calls_ms"] = median(services);
    state.counters["connected_ms"] = median(connects);
    state.counters["first_line_handled_ms"] = median(firstLines);
}
BENCHMARK(BM_RoomControllerToFirstChatLineHandled)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
