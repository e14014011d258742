// Room after room in one launch of the real program, as a user goes from one to the next: `lumora`
// started cold and headless against the stand-in as a later launch (a visitor) taps the first star
// of the home grid, waits for the room's first picture, leaves by the back arrow of the room's top
// bar and taps the star again, kRooms rooms in all. Each room is timed from its tap to its stream's first
// picture drawn. The tap is known from the program's log: the steps play it a fixed time after a
// line the log shows (the splash's end before the first room, the picture of the room before for
// the others), so a time is long by at most a few of the program's frames. The web processes the
// program starts (its children named WebKitWebProcess, looked for every 2 ms) are counted by the
// visit they start in, from its tap to the next; those started before the first tap are the
// launch's. Milliseconds and counts, medians over the launches; `load_1m` is the machine's load
// average over the minute before the last launch ended, to read the times against.
#include "bench/app/LaterLaunchHome.h"
#include "bench/app/LogWatch.h"
#include "bench/app/ProcessTree.h"
#include "bench/app/ProgramHosts.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

using namespace lumora;
using namespace lumora::bench;

namespace {

constexpr int kRooms = 5;
constexpr const char* kSplashEnded = "splash ended";
constexpr const char* kFirstPicture = "first picture drawn";
constexpr const char* kStepsDone = "steps done";
// Seconds from the splash's end to the first tap (the home grid listed by then); from a room's
// picture to the tap on the video that shows its top bar, to the tap on the bar's back arrow,
// and to the next tap on the star (the room gone by then).
constexpr double kFirstTapAfterSplash = 4;
constexpr double kTopBarAfterPicture = 1;
constexpr double kLeaveAfterTopBar = 1;
constexpr double kTapAfterLeaving = 1;
constexpr double kNextTapAfterPicture = kTopBarAfterPicture + kLeaveAfterTopBar + kTapAfterLeaving;

std::string roomSteps()
{
    std::ostringstream steps;
    steps << "0 wait-log 90 " << kSplashEnded << "\n+" << kFirstTapAfterSplash << " tap-text 小鹿唱歌\n";
    for (int room = 1; room <= kRooms; ++room) {
        steps << "+0 wait-log 60 " << kFirstPicture << "\n";
        if (room < kRooms)
            steps << "+" << kTopBarAfterPicture << " tap 160 120\n+" << kLeaveAfterTopBar << " tap 8 22\n+"
                  << kTapAfterLeaving << " tap-text 小鹿唱歌\n";
    }
    steps << "+1 quit\n";
    return steps.str();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double loadAverage()
{
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// The web processes a program starts, each with when it was first seen.
class WebProcessWatch {
public:
    explicit WebProcessWatch(pid_t program) : m_program(program) {}
    void look(double now)
    {
        for (pid_t child : childProcesses(m_program))
            if (!m_seen.count(child) && processName(child).starts_with("WebKitWebProc")) {
                m_seen.insert(child);
                m_startedAt.push_back(now);
            }
    }
    int startedBetween(double from, double to) const
    {
        return int(std::count_if(m_startedAt.begin(), m_startedAt.end(), [&](double at) { return at >= from && at < to; }));
    }

private:
    pid_t m_program;
    std::set<pid_t> m_seen;
    std::vector<double> m_startedAt;
};

struct Stage : ProgramHosts {
    std::filesystem::path folder = freshFolder("lumora-room-after-room-bench");
    Stage() { std::ofstream(folder / "rooms.steps") << roomSteps(); }
};

// One launch's figures: each room's tap-to-picture time and the web processes started in each
// visit, the launch's first.
struct Launch {
    std::vector<double> pictureMs;
    std::vector<int> processes; // [0] the launch's, then one per room
};

std::optional<Launch> launchAndVisit(Stage& stage, std::string& error)
{
    const auto home = laterLaunchHome(stage.folder / "home");
    const auto output = stage.folder / "run";
    std::filesystem::remove_all(output);
    const auto start = LogWatch::Clock::now();
    const pid_t program = spawnProgram(stage.headlessRun(LUMORA_PROGRAM, 150, home, output, stage.folder / "rooms.steps"),
                                       {}, (stage.folder / "run.out").string());
    LogWatch log(output / "lumora.log", {kSplashEnded, kFirstPicture, kStepsDone}, start);
    WebProcessWatch processes(program);
    int status = 0;
    while (waitpid(program, &status, WNOHANG) == 0 && !log.at(kStepsDone)) {
        const double now = std::chrono::duration<double, std::milli>(LogWatch::Clock::now() - start).count();
        log.read();
        processes.look(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    endProgram(program);
    if (log.count(kFirstPicture) < size_t(kRooms) || !log.at(kSplashEnded)) {
        error = "the program did not show the pictures of " + std::to_string(kRooms) + " rooms (see its log in " +
                output.string() + ")";
        return std::nullopt;
    }
    Launch launch;
    std::vector<double> taps;
    for (int room = 0; room < kRooms; ++room) {
        const double tap = room == 0 ? *log.at(kSplashEnded) + kFirstTapAfterSplash * 1000
                                     : *log.nth(kFirstPicture, room - 1) + kNextTapAfterPicture * 1000;
        taps.push_back(tap);
        launch.pictureMs.push_back(*log.nth(kFirstPicture, room) - tap);
    }
    launch.processes.push_back(processes.startedBetween(0, taps[0]));
    for (int room = 0; room < kRooms; ++room)
        launch.processes.push_back(processes.startedBetween(taps[room], room + 1 < kRooms ? taps[room + 1] : 1e12));
    return launch;
}

void BM_FifthRoomAsQuickAsTheFirst(benchmark::State& state)
{
    static Stage stage;
    if (!stage.started)
        return state.SkipWithError("the stand-in service did not start");
    std::vector<std::vector<double>> pictures(kRooms);
    std::vector<std::vector<double>> processes(kRooms + 1);
    for (auto _ : state) {
        std::string error;
        const auto launch = launchAndVisit(stage, error);
        if (!launch)
            return state.SkipWithError(error.c_str());
        for (int room = 0; room < kRooms; ++room)
            pictures[room].push_back(launch->pictureMs[room]);
        for (int visit = 0; visit <= kRooms; ++visit)
            processes[visit].push_back(launch->processes[visit]);
    }
    for (int room = 0; room < kRooms; ++room) {
        state.counters["room" + std::to_string(room + 1) + "_picture_ms"] = median(pictures[room]);
        state.counters["room" + std::to_string(room + 1) + "_web_processes"] = median(processes[room + 1]);
    }
    state.counters["launch_web_processes"] = median(processes[0]);
    state.counters["load_1m"] = loadAverage();
}
BENCHMARK(BM_FifthRoomAsQuickAsTheFirst)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
