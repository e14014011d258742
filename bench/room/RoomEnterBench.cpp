// Entering a room on loopback against the stand-in service, two ways.
// BM_RoomControllerToFirstChatLineHandled: the room controller's own part: a visitor's identity
// and the room information over HTTP, the chat connection and its enter line, and the first
// line the server sends handed to the room's views. It starts no link, shows no page and plays
// no stream (the views only record their calls). Each stage's end is timed from the room's
// creation.
// BM_LinkToFirstChatLine: what a user waits for from a link: the real program started cold,
// headless, with a room link, as a later launch (the splash, not the guide); the server sends
// the room a line as soon as the client has entered its chat. Timed from the program's start
// to the splash's end (its fade over the room done), to the stream's first picture and to the
// line shown on the room's real chat page (read from the page's text, within a page check of
// 50 ms); the last two also from the splash's end, negative when they came while it faded.
// Milliseconds, medians over the iterations.
#include "bench/ClientOnStandin.h"
#include "bench/app/LaterLaunchHome.h"
#include "bench/app/LogWatch.h"
#include "bench/app/ProcessTree.h"
#include "bench/app/ProgramHosts.h"
#include "room/LiveViewController.h"
#include "tests/room/RecordingRoomViews.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace lumora;
using namespace lumora::bench;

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

std::string chatLine(const std::string& text)
{
    return nlohmann::json{{"cmd", 501}, {"content", {{"sendername", "晚风"}, {"chatmsg", text}, {"issecrect", 0}}}}.dump();
}

void BM_RoomControllerToFirstChatLineHandled(benchmark::State& state)
{
    static Service stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    const std::string line = chatLine("欢迎");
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

namespace {

constexpr const char* kSplashEnded = "splash ended";
constexpr const char* kFirstPicture = "first picture drawn";
constexpr const char* kLineShown = "steps done";
constexpr const char* kFirstLineText = "链接后的第一句";

struct ProgramStage : ProgramHosts {
    std::filesystem::path folder = freshFolder("lumora-link-bench");
    ProgramStage()
    {
        std::ofstream(folder / "line.steps") << "0 wait-page 60 " << kFirstLineText << "\n";
    }
    // A home as a later launch finds it: the guide and the room's sign-in hint seen before.
    std::filesystem::path laterLaunchHome() const { return bench::laterLaunchHome(folder / "home"); }
};

void BM_LinkToFirstChatLine(benchmark::State& state)
{
    static ProgramStage stage;
    if (!stage.started)
        return state.SkipWithError("the stand-in service did not start");
    const std::string host = stage.service.webRoot().substr(std::string("http://").size());
    const std::string link = "lumora://" + host.substr(0, host.find('/')) + "/?action=openLive&userId=20001&roomId=60001";
    const std::string line = chatLine(kFirstLineText);
    std::vector<double> splashEnds, pictures, lines, picturesAfterSplash, linesAfterSplash;
    for (auto _ : state) {
        const auto home = stage.laterLaunchHome();
        const auto output = stage.folder / "run";
        std::filesystem::remove_all(output);
        auto arguments = stage.headlessRun(LUMORA_PROGRAM, 60, home, output, stage.folder / "line.steps");
        arguments.insert(arguments.end(), {"--open-url", link});
        const auto start = Clock::now();
        const pid_t program = spawnProgram(arguments, {}, (stage.folder / "run.out").string());
        LogWatch log(output / "lumora.log", {kSplashEnded, kFirstPicture, kLineShown}, start);
        bool pushed = false;
        int status = 0;
        // The program runs until the splash has ended and the line is shown, or ends by itself.
        while (waitpid(program, &status, WNOHANG) == 0 && !(log.at(kSplashEnded) && log.at(kLineShown))) {
            log.read();
            // The server's first line for the room, as soon as the client has entered its chat.
            pushed = pushed || stage.service.chat().pushLine("60001", line) == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        endProgram(program);
        const auto splashEnd = log.at(kSplashEnded), picture = log.at(kFirstPicture), shown = log.at(kLineShown);
        if (!splashEnd || !picture || !shown)
            return state.SkipWithError(("the program did not show the room's picture and line (see its log in " +
                                        output.string() + ")").c_str());
        splashEnds.push_back(*splashEnd);
        pictures.push_back(*picture);
        lines.push_back(*shown);
        picturesAfterSplash.push_back(*picture - *splashEnd);
        linesAfterSplash.push_back(*shown - *splashEnd);
    }
    state.counters["splash_end_ms"] = median(splashEnds);
    state.counters["first_picture_ms"] = median(pictures);
    state.counters["first_line_ms"] = median(lines);
    state.counters["first_picture_after_splash_ms"] = median(picturesAfterSplash);
    state.counters["first_line_after_splash_ms"] = median(linesAfterSplash);
}
BENCHMARK(BM_LinkToFirstChatLine)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
