// The live room's playback as the room runs it: from asking for the stream to the first
// picture drawn, split by stage, against the stand-in's HTTP-FLV stream on loopback; and the
// process's CPU time while the stand-in's 720p stream plays with and without the display queues
// running.
#include "bench/player/BenchMedia.h"
#include "bench/player/ProcessCpu.h"
#include "room/LiveDisplayQueues.h"
#include "room/LivePlaybackControl.h"
#include "room/LivePlaybackHost.h"
#include "tools/standin/StandinService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "service/LiveInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace lumora;
using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The stream plays this long before the CPU time counts, and then this long.
constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kMeasure = std::chrono::seconds(15);

// Notes when the stream reported itself open (the loading view is dismissed).
struct OpenedHost : LivePlaybackHost {
    std::optional<SteadyClock::time_point> opened;
    void setLoadingTip(const std::string&) override {}
    void startLoading(const std::string&) override {}
    void dismissStatus() override
    {
        if (!opened)
            opened = SteadyClock::now();
    }
};

struct RoomPlayback {
    OpenedHost host;
    std::shared_ptr<LivePlaybackControl> control = LivePlaybackControl::create(host);

    explicit RoomPlayback(const std::string& url)
    {
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        LiveInfo::sharedInstance().lowPlayUrl = url;
    }
    // Asks for the stream; the picture view then counts only pictures drawn from now on.
    void play()
    {
        control->playRoomStreams();
        if (const auto& view = control->playView())
            view->didDisplay();
    }
    ~RoomPlayback()
    {
        control->exitRoom();
        LiveInfo::sharedInstance().clear();
        setAudioOutputRoute({});
    }
    // Runs the main loop until the render tick has drawn a picture into the opened stream's view.
    bool waitForPicture()
    {
        return RunLoop::main().runUntil([&] {
            const auto& view = control->playView();
            return host.opened && view && view->needsDisplay();
        }, std::chrono::seconds(20));
    }
};

// Stages: setup (player, picture view and the open command), open (connect, first packets and
// the probe, until the player reports the stream open), picture (decode and the render tick).
// The first room of a process also sets up the GL state: its setup is counted apart.
void BM_RoomStreamToFirstPicture(benchmark::State& state)
{
    StandinService service;
    if (!service.start())
        return state.SkipWithError("the stand-in did not start");
    double setup = 0, open = 0, picture = 0;
    int rooms = 0;
    for (auto _ : state) {
        RoomPlayback room(service.webRoot() + "live/room");
        const auto asked = SteadyClock::now();
        room.play();
        const auto setUp = SteadyClock::now();
        if (!room.waitForPicture())
            return state.SkipWithError("no picture");
        const auto drawn = SteadyClock::now();
        if (rooms++ == 0)
            state.counters["first_setup_ms"] = Seconds(setUp - asked).count() * 1000;
        else
            setup += Seconds(setUp - asked).count();
        open += Seconds(*room.host.opened - setUp).count();
        picture += Seconds(drawn - *room.host.opened).count();
        state.SetIterationTime(Seconds(drawn - asked).count());
    }
    state.counters["setup_ms"] = setup * 1000 / std::max(1, rooms - 1);
    state.counters["open_ms"] = open * 1000 / rooms;
    state.counters["picture_ms"] = picture * 1000 / rooms;
}
BENCHMARK(BM_RoomStreamToFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps every queue busy: a new entry whenever one has drained.
void feedQueues(LiveDisplayQueues& queues)
{
    const BroadcastMessage line{.nickName = "阿北", .userId = "1001", .starNickName = "小星星",
                                .content = "大家好[微笑]今晚唱什么"};
    if (queues.arrSystemMsg().size() < 2)
        queues.addSystemMessage(GlobalGiftMessage{.senderName = "大方", .receiverName = "小星星", .num = 99,
                                                  .giftName = "玫瑰"});
    if (queues.arrFlyScreenMsg().size() < 2)
        queues.addFlyScreenMessage(line);
    if (queues.arrVodedSongMsg().size() < 2)
        queues.addVodedSongMessage("主播同意演唱《月亮代表我的心》");
    if (queues.arrSendGiftMsg().size() < 2)
        queues.addSendGiftMessage({.giftID = 1, .giftCount = 1314, .sendName = "阿北"});
}

// CPU seconds per second of the stand-in's live 720p30 stream (HTTP-FLV on loopback, as a room
// plays it), the video area (picture and overlay) drawn on every 50 ms render tick at two
// pixels a point as the window draws it, measured after the stream has settled. Argument 1:
// the four display queues run over the overlay all the while.
void BM_RoomPlayback720pCpuPerSecond(benchmark::State& state)
{
    const bool queuesOn = state.range(0) != 0;
    static StandinService service;
    static const bool live = service.start() && service.setLiveClip(bench720p(10));
    if (!live)
        return state.SkipWithError("the stand-in or its 720p clip failed");
    for (auto _ : state) {
        RoomPlayback room(service.webRoot() + "live/room.flv");
        auto area = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));
        area->addSubview(room.control->playBgView());
        auto overlay = std::make_shared<UIView>(area->bounds());
        area->addSubview(overlay);
        const LiveDisplayQueues::GiftFrames frames(
            8, UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_gift_m_bg_1.png"));
        auto queues = LiveDisplayQueues::create(overlay, [&](int, int, auto success, auto) { success(frames); });
        room.play();
        if (!room.waitForPicture())
            return state.SkipWithError("no picture");

        auto draw = Timer::scheduled(std::chrono::milliseconds(50), true, [&](Timer&) {
            if (queuesOn)
                feedQueues(*queues);
            ViewRenderer::render(*area, 2);
        });
        RunLoop::main().runUntil([] { return false; }, kSettle);
        const double cpu = processCpuSeconds();
        const auto start = SteadyClock::now();
        RunLoop::main().runUntil([] { return false; }, kMeasure);
        const double wall = Seconds(SteadyClock::now() - start).count();
        draw->invalidate();
        state.SetIterationTime(wall);
        state.counters["cpu_per_s"] = (processCpuSeconds() - cpu) / wall;
    }
}
BENCHMARK(BM_RoomPlayback720pCpuPerSecond)->ArgName("queues")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
