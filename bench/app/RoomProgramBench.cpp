// The real program in a room, as a user watches it: `lumora` in a window on an X server of its
// own, taken into the first star's room by a tap after the splash, on the stand-in's live stream
// of 720p30 (H.264 and AAC over HTTP-FLV), with the room's chat at 0, 10 or 100 lines a second.
// The anchor is mpv drawing the same stream into a window of the room picture's size on an X
// server of its own. The programs take turns, never running together, for kRounds rounds, the
// first to go changing from round to round; each is measured over the same time. CPU is in cores
// (CPU seconds per second) of a program with all its processes and its X server; memory is the
// proportional set size of each process. `cpu_vs_mpv_min`, `_median` and `_max` are the client's
// CPU over mpv's in each round.
//
// With LUMORA_BASELINE_PROGRAM set to another build of the program, that build takes its turn in
// every round too, and `cpu_vs_baseline_*` compare the two in the same rounds.
#include "bench/app/ProcessTree.h"
#include "bench/app/ProgramHosts.h"
#include "bench/player/BenchMedia.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace lumora;
using namespace lumora::bench;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 3;
constexpr auto kSettle = 5s;  // after the room is entered (or mpv started), before the measure starts
constexpr auto kMeasure = 20s;
constexpr const char* kRoom = "60001";
// The room's picture: 320 x 240 points at two pixels a point.
constexpr const char* kPictureSize = "640x480";
// Seconds after the launch, the action, window points of the 320 x 568 screen.
constexpr const char* kGuideSteps = "1.5 drag 300 300 20 300\n3.0 drag 300 300 20 300\n4.5 tap 160 420\n";
// Well after the splash (its 4.5 s and the home list loading on a busy machine), the first star
// of the home list (room 60001).
constexpr const char* kRoomSteps = "9.0 tap 56 250\n";

// The folders and plain files under `from`, without the socket the ended program left there.
void copyFilesAndFolders(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        const auto target = to / std::filesystem::relative(entry.path(), from);
        if (entry.is_directory())
            std::filesystem::create_directories(target);
        else if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), target);
    }
}

// A program with its X server: where its CPU and memory are read.
struct Measured {
    pid_t program = -1;
    std::pair<std::string, pid_t> display;
    ~Measured()
    {
        endProgram(program);
        endProgram(display.second);
    }
};

struct Reading {
    double cores = 0;
    std::map<std::string, double> mb; // by process name, the X server's as "Xvfb"
};

Reading measure(const Measured& measured)
{
    TreeCpu program(measured.program), server(measured.display.second);
    const double before = program.seconds() + server.seconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasure);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Reading reading{(program.seconds() + server.seconds() - before) / wall, treeMemoryMb(measured.program)};
    for (const auto& [name, mb] : treeMemoryMb(measured.display.second))
        reading.mb[name] += mb;
    return reading;
}

struct Stage : ProgramHosts {
    std::filesystem::path folder = freshFolder("lumora-room-program-bench");
    bool ready = false;

    Stage()
    {
        const std::string clip = bench720p(30);
        if (!(!clip.empty() && started && service.setLiveClip(clip)))
            return;
        // The first launch leafs through the guide; every later one starts from a copy of the
        // home it left, so that each is a second launch (a third would meet the satisfaction survey).
        const auto stepsFile = folder / "first-launch.steps";
        std::ofstream(stepsFile) << kGuideSteps;
        const pid_t pid = spawnProgram(headlessRun(LUMORA_PROGRAM, 8, folder / "first-home", folder / "first-launch", stepsFile),
                                       {}, (folder / "first-launch.out").string());
        ready = pid > 0 && waitpid(pid, nullptr, 0) == pid;
    }
    // `program` in a window of its own X server, in the room.
    bool enterRoom(const std::string& program, Measured& measured)
    {
        const auto home = folder / "home";
        std::filesystem::remove_all(home);
        copyFilesAndFolders(folder / "first-home", home);
        const auto stepsFile = folder / "room.steps";
        std::ofstream(stepsFile) << kRoomSteps;
        measured.display = startXvfb();
        const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(kSettle + kMeasure).count()) + 60;
        const auto before = service.chat().sessions().size();
        measured.program = spawnProgram(windowRun(program, seconds, home, stepsFile), {"DISPLAY=" + measured.display.first},
                                        (folder / "room.out").string());
        return measured.program > 0 && service.chat().waitForLines([&](const std::vector<ChatSessionRecord>& sessions) {
            for (size_t i = before; i < sessions.size(); ++i)
                if (sessions[i].entered && sessions[i].open && sessions[i].roomId == kRoom)
                    return true;
            return false;
        }, 60s);
    }
    void startMpv(Measured& measured)
    {
        measured.display = startXvfb();
        measured.program = spawnProgram({"mpv", "--no-config", "--really-quiet", "--ao=null", "--vo=x11",
                                         std::string("--geometry=") + kPictureSize, "--no-border",
                                         service.webRoot() + "live/" + kRoom + ".flv"},
                                        {"DISPLAY=" + measured.display.first}, (folder / "mpv.out").string());
    }
};

// Sends the room `perSecond` chat lines a second until stopped.
struct ChatFeed {
    std::atomic<bool> stopping = false;
    std::thread thread;
    ChatFeed(StandinService& service, int perSecond)
    {
        if (perSecond <= 0)
            return;
        thread = std::thread([this, &service, perSecond] {
            const auto start = std::chrono::steady_clock::now();
            for (int n = 0; !stopping; ++n) {
                const nlohmann::json line{{"cmd", 501},
                                          {"content", {{"sendername", "晚风"}, {"chatmsg", "第" + std::to_string(n) + "句 大家好"},
                                                       {"issecrect", 0}}}};
                service.chat().pushLine(kRoom, line.dump());
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(n + 1) * 1000000 / perSecond));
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The ratios' least, median and largest, as counters named after `name`.
void ratioCounters(benchmark::State& state, const std::string& name, const std::vector<double>& ratios)
{
    if (ratios.empty())
        return;
    state.counters[name + "_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters[name + "_median"] = median(ratios);
    state.counters[name + "_max"] = *std::max_element(ratios.begin(), ratios.end());
}

void BM_RoomProgramInAWindowBesideMpv(benchmark::State& state)
{
    static Stage stage;
    if (!stage.ready)
        return state.SkipWithError("the stand-in, the 720p clip or the first launch failed");
    const int linesPerSecond = int(state.range(0));
    const char* baseline = std::getenv("LUMORA_BASELINE_PROGRAM");
    for (auto _ : state) {
        std::vector<double> lumoraCores, mpvCores, baselineCores, vsMpv, vsBaseline;
        std::map<std::string, std::vector<double>> lumoraMb;
        std::vector<double> mpvMb;
        for (int round = 0; round < kRounds; ++round) {
            // Each turn measures one program alone; false when it could not be run.
            auto client = [&](const std::string& program, std::vector<double>& cores, bool keepMemory) {
                Measured measured;
                if (!stage.enterRoom(program, measured))
                    return false;
                ChatFeed feed(stage.service, linesPerSecond);
                std::this_thread::sleep_for(kSettle);
                const auto reading = measure(measured);
                cores.push_back(reading.cores);
                if (keepMemory)
                    for (const auto& [name, mb] : reading.mb)
                        lumoraMb[name].push_back(mb);
                return true;
            };
            auto anchor = [&] {
                Measured measured;
                stage.startMpv(measured);
                std::this_thread::sleep_for(kSettle);
                const auto reading = measure(measured);
                mpvCores.push_back(reading.cores);
                double total = 0;
                for (const auto& [name, mb] : reading.mb)
                    total += mb;
                mpvMb.push_back(total);
                return true;
            };
            std::vector<std::function<bool()>> turns{[&] { return client(LUMORA_PROGRAM, lumoraCores, true); }, anchor};
            if (baseline)
                turns.push_back([&] { return client(baseline, baselineCores, false); });
            std::rotate(turns.begin(), turns.begin() + round % turns.size(), turns.end());
            for (const auto& turn : turns)
                if (!turn())
                    return state.SkipWithError("the client did not enter the room (see room.out in the bench folder)");
            vsMpv.push_back(lumoraCores.back() / std::max(mpvCores.back(), 1e-3));
            if (baseline)
                vsBaseline.push_back(lumoraCores.back() / std::max(baselineCores.back(), 1e-3));
        }
        state.SetIterationTime(double(kRounds) * std::chrono::duration<double>(kMeasure).count());
        state.counters["lumora_cores"] = median(lumoraCores);
        state.counters["mpv_cores"] = median(mpvCores);
        ratioCounters(state, "cpu_vs_mpv", vsMpv);
        if (baseline) {
            state.counters["baseline_cores"] = median(baselineCores);
            ratioCounters(state, "cpu_vs_baseline", vsBaseline);
        }
        double total = 0;
        for (const auto& [name, mbs] : lumoraMb) {
            state.counters["mb_" + name] = median(mbs);
            total += median(mbs);
        }
        state.counters["lumora_mb"] = total;
        state.counters["mpv_mb"] = median(mpvMb);
    }
}
BENCHMARK(BM_RoomProgramInAWindowBesideMpv)
    ->ArgName("chat_lines_per_s")
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
