// The real program in a room: `lumora`, headless, taken into the first star's room by a tap
// after the splash, on the stand-in's live stream of 720p30 (H.264 and AAC over HTTP-FLV), with the room's chat at 0 or 10 lines a
// second. Beside it, in the same run and on the same stream: mpv drawing into a window of the
// same size on an X server of its own (the anchor), and ffmpeg decoding into its null output
// (the decode floor). CPU is in cores (CPU seconds per second) of each program with all its
// processes (the client's web and X server processes too); memory is their proportional set
// size. `cpu_vs_mpv` is the client's CPU over mpv's.
#include "bench/app/ProcessTree.h"
#include "bench/app/ProgramHosts.h"
#include "bench/player/BenchMedia.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace lumora;
using namespace lumora::bench;
using namespace std::chrono_literals;

namespace {

constexpr auto kSettle = 5s;  // after the room is entered, before the measure starts
constexpr auto kMeasure = 20s;
constexpr const char* kRoom = "60001";
// The room's picture: 320 x 240 points at two pixels a point.
constexpr const char* kPictureSize = "640x480";
// Seconds after the launch, the action, window points of the 320 x 568 screen.
constexpr const char* kGuideSteps = "1.5 drag 300 300 20 300\n3.0 drag 300 300 20 300\n4.5 tap 160 420\n";
// Well after the splash (its 4.5 s and the home list loading on a busy machine), the first star
// of the home list (room 60001).
constexpr const char* kRoomSteps = "9.0 tap 56 250\n";

struct Stage : ProgramHosts {
    std::filesystem::path folder = freshFolder("lumora-room-program-bench");
    bool ready = false;

    Stage()
    {
        const std::string clip = bench720p(30);
        ready = !clip.empty() && started && service.setLiveClip(clip) &&
                launch(8, kGuideSteps, "first-launch", true) > 0;
    }
    // Runs the client for `seconds` with the steps given, its home in the stage's folder. The
    // first launch leafs through the guide; every later one starts from a copy of the home it
    // left, so that each is a second launch (a third would meet the satisfaction survey).
    pid_t launch(int seconds, const char* steps, const std::string& name, bool waitForTheEnd = false)
    {
        const auto firstHome = folder / "first-home", home = folder / "home";
        if (std::filesystem::exists(firstHome)) {
            std::filesystem::remove_all(home);
            std::filesystem::copy(firstHome, home, std::filesystem::copy_options::recursive);
        }
        const auto stepsFile = folder / (name + ".steps");
        std::ofstream(stepsFile) << steps;
        const pid_t pid = spawnProgram(headlessRun(LUMORA_PROGRAM, seconds, home, folder / name, stepsFile), {},
                                       (folder / (name + ".out")).string());
        if (waitForTheEnd && pid > 0) {
            waitpid(pid, nullptr, 0);
            std::filesystem::copy(home, firstHome, std::filesystem::copy_options::recursive);
        }
        return pid;
    }
    std::string streamUrl() const { return service.webRoot() + "live/" + kRoom + ".flv"; }
    bool roomEntered()
    {
        return service.chat().waitForLines([](const std::vector<ChatSessionRecord>& sessions) {
            for (const auto& s : sessions)
                if (s.entered && s.open && s.roomId == kRoom)
                    return true;
            return false;
        }, 30s);
    }
};

// Sends the room a chat line every 100 ms until stopped.
struct ChatFeed {
    std::atomic<bool> stopping = false;
    std::thread thread;
    ChatFeed(StandinService& service, bool on)
    {
        if (!on)
            return;
        thread = std::thread([this, &service] {
            for (int n = 0; !stopping; ++n) {
                const nlohmann::json line{{"cmd", 501},
                                          {"content", {{"sendername", "晚风"}, {"chatmsg", "第" + std::to_string(n) + "句 大家好"},
                                                       {"issecrect", 0}}}};
                service.chat().pushLine(kRoom, line.dump());
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~ChatFeed()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }
};

double sum(const std::map<std::string, double>& parts)
{
    double total = 0;
    for (const auto& [name, mb] : parts)
        total += mb;
    return total;
}

void BM_RoomProgramBesideMpv(benchmark::State& state)
{
    static Stage stage;
    if (!stage.ready)
        return state.SkipWithError("the stand-in, the 720p clip or the first launch failed");
    const bool chat = state.range(0) != 0;
    const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(kSettle + kMeasure).count()) + 20;
    for (auto _ : state) {
        const pid_t client = stage.launch(seconds, kRoomSteps, "room");
        if (client <= 0 || !stage.roomEntered()) {
            endProgram(client);
            return state.SkipWithError("the client did not enter the room");
        }
        const auto [display, xvfb] = startXvfb();
        const pid_t mpv = spawnProgram({"mpv", "--no-config", "--really-quiet", "--ao=null", "--vo=x11",
                                        std::string("--geometry=") + kPictureSize, "--no-border", stage.streamUrl()},
                                       {"DISPLAY=" + display}, (stage.folder / "mpv.out").string());
        const pid_t ffmpeg = spawnProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", stage.streamUrl(), "-f",
                                           "null", "-"},
                                          {}, (stage.folder / "ffmpeg.out").string());
        ChatFeed feed(stage.service, chat);
        std::this_thread::sleep_for(kSettle);
        TreeCpu clientCpu(client), mpvCpu(mpv), xvfbCpu(xvfb), floorCpu(ffmpeg);
        const double c0 = clientCpu.seconds(), m0 = mpvCpu.seconds() + xvfbCpu.seconds(), f0 = floorCpu.seconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasure);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double client1 = clientCpu.seconds(), mpv1 = mpvCpu.seconds() + xvfbCpu.seconds(), floor1 = floorCpu.seconds();
        const auto clientMemory = treeMemoryMb(client);
        auto mpvMemory = treeMemoryMb(mpv);
        for (const auto& [name, mb] : treeMemoryMb(xvfb))
            mpvMemory[name] += mb;
        endProgram(ffmpeg);
        endProgram(mpv);
        endProgram(xvfb);
        endProgram(client);
        state.SetIterationTime(wall);
        state.counters["lumora_cores"] = (client1 - c0) / wall;
        state.counters["mpv_cores"] = (mpv1 - m0) / wall;
        state.counters["floor_cores"] = (floor1 - f0) / wall;
        state.counters["cpu_vs_mpv"] = (client1 - c0) / std::max(mpv1 - m0, 1e-3);
        state.counters["lumora_mb"] = sum(clientMemory);
        state.counters["mpv_mb"] = sum(mpvMemory);
        for (const auto& [name, mb] : clientMemory)
            state.counters["mb_" + name] += mb;
    }
}
BENCHMARK(BM_RoomProgramBesideMpv)->ArgName("chat_lines_per_100ms")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
