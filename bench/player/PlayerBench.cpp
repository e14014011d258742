// Start-up latency and playing cost of the player as a screen uses it: open, first sound
// handed to the audio device, first picture drawn by the render tick, and the process's CPU
// time while a 720p stream plays in real time. The media are made by the ffmpeg command and
// served over HTTP on loopback.
#include "bench/player/BenchMedia.h"
#include "bench/player/ProcessCpu.h"
#include "player/front/LMPlayerView.h"
#include "player/front/LivePlayer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/AudioSink.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

using namespace lumora;
using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

namespace {

class MediaServer {
public:
    MediaServer()
    {
        m_server.set_mount_point("/media", benchMediaFolder());
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~MediaServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& file) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/media/" + file; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Notes when the first buffer with sound reaches the device.
class FirstSoundSink : public AudioSink {
public:
    void begin(const AudioStreamBasicDescription&) override {}
    void end() override {}
    void write(const void* bytes, size_t size) override
    {
        if (m_heard)
            return;
        const auto* samples = static_cast<const int16_t*>(bytes);
        for (size_t i = 0; i < size / 2; ++i) {
            if (samples[i]) {
                m_at = SteadyClock::now();
                m_heard = true;
                return;
            }
        }
    }
    bool heard() const { return m_heard; }
    SteadyClock::time_point at() const { return m_at; }

private:
    std::atomic<bool> m_heard{false};
    SteadyClock::time_point m_at;
};

struct Session {
    std::shared_ptr<FirstSoundSink> sink = std::make_shared<FirstSoundSink>();
    std::shared_ptr<LivePlayer> player;
    std::shared_ptr<LMPlayerView> view;
    SteadyClock::time_point opened;

    explicit Session(const std::string& url)
    {
        setAudioOutputRoute({sink, 1});
        player = LivePlayer::init();
        opened = SteadyClock::now();
        player->playLiveWithPath(url);
        view = player->buildPlayerViewWithFrame(CGRectMake(0, 0, 320, 180));
        view->didDisplay(); // every drawn picture marks the view again
    }
    // Runs the main loop until the render tick has drawn a picture; when it was drawn.
    std::optional<SteadyClock::time_point> firstPicture()
    {
        if (!RunLoop::main().runUntil([&] { return view->needsDisplay(); }, std::chrono::seconds(10)))
            return std::nullopt;
        return SteadyClock::now();
    }
    ~Session() { player->destory(); }
};

// Argument 0: the local file; 1: the same file over HTTP on loopback.
std::string urlOf(const MediaServer& server, int64_t http)
{
    const std::string file = bench720p(10);
    return http ? server.url(std::filesystem::path(file).filename().string()) : file;
}

void BM_OpenToFirstSound(benchmark::State& state)
{
    MediaServer server;
    const std::string url = urlOf(server, state.range(0));
    for (auto _ : state) {
        Session session(url);
        if (!RunLoop::main().runUntil([&] { return session.sink->heard(); }, std::chrono::seconds(10))) {
            state.SkipWithError("no sound");
            break;
        }
        state.SetIterationTime(Seconds(session.sink->at() - session.opened).count());
    }
}
BENCHMARK(BM_OpenToFirstSound)->ArgName("http")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenToFirstPicture(benchmark::State& state)
{
    MediaServer server;
    const std::string url = urlOf(server, state.range(0));
    for (auto _ : state) {
        Session session(url);
        const auto drawn = session.firstPicture();
        if (!drawn) {
            state.SkipWithError("no picture");
            break;
        }
        state.SetIterationTime(Seconds(*drawn - session.opened).count());
    }
}
BENCHMARK(BM_OpenToFirstPicture)->ArgName("http")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// CPU seconds the whole process spends per second of 720p30 playback in real time, drawing
// every picture into a 640x360 view on the software renderer.
void BM_Playback720pCpuPerSecond(benchmark::State& state)
{
    MediaServer server;
    const std::string url = urlOf(server, state.range(0));
    for (auto _ : state) {
        Session session(url);
        if (!session.firstPicture()) {
            state.SkipWithError("no picture");
            break;
        }
        const double cpu = processCpuSeconds();
        const auto start = SteadyClock::now();
        RunLoop::main().runUntil([] { return false; }, std::chrono::seconds(5));
        const double wall = Seconds(SteadyClock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["cpu_per_s"] = (processCpuSeconds() - cpu) / wall;
    }
}
BENCHMARK(BM_Playback720pCpuPerSecond)->ArgName("http")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
