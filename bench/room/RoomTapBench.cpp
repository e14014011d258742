// A viewer's tap into a room of the stand-in service on loopback, through the room's own screen
// and views: how long until the window has been drawn with the room's loading view, until the
// stream's first picture is drawn, until both chat pages have
// loaded, and until the first line the chat server sends is shown on the public page (the page
// itself reports it: an observer of its text raises an alert the moment the line is in it, so
// the main loop is not held up by questions to the page). Times from the tap, in milliseconds,
// medians over the iterations.
#include "bench/ClientOnStandin.h"
#include "room/LiveViewController.h"
#include "room/LiveRoomScreenViews.h"
#include "tests/room/ServeUntil.h"

#include "player/front/LMPlayerView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/web/UIWebView.h"
#include "service/ClientConfig.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kRoomId = "60001";
constexpr const char* kLineText = "第一句";

struct Service : bench::ClientOnStandin {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    Service()
    {
        setAudioOutputRoute({std::make_shared<NullSink>(), 1});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
};

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool pictureDrawn(LiveRoomScreenViews& views)
{
    auto picture = std::dynamic_pointer_cast<LMPlayerView>(views.playback()->playBgView()->viewWithTag(9998));
    if (!picture)
        return false;
    const auto pixels = picture->readPixels();
    const size_t middle = (size_t(picture->backingHeight() / 2) * picture->backingWidth() + picture->backingWidth() / 2) * 4;
    return pixels.size() > middle + 2 && pixels[middle] + pixels[middle + 1] + pixels[middle + 2] > 60;
}

constexpr const char* kShownAlert = "bench: the line is shown";

// Once the page has the line, it raises the alert: at once when it has it already.
std::string watchForTheLine()
{
    return std::string("(function(){function has(){return document.body.innerText.indexOf('") + kLineText +
           "')>=0}function tell(){alert('" + kShownAlert +
           "')}if(has()){tell();return}new MutationObserver(function(m,o){if(has()){o.disconnect();tell()}})"
           ".observe(document.body,{childList:true,subtree:true,characterData:true})})()";
}

void BM_TapToFirstPictureAndChatLine(benchmark::State& state)
{
    static Service stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    const std::string line =
        nlohmann::json{{"cmd", 501}, {"content", {{"sendername", "晚风"}, {"chatmsg", kLineText}, {"issecrect", 0}}}}.dump();
    std::vector<double> loadingViews, pictures, pages, lines;
    static std::optional<Clock::time_point> shownAt;
    UIWebView::setPageDialogHooks({.alert = [](UIWebView&, const std::string& message) {
        if (message == kShownAlert && !shownAt)
            shownAt = Clock::now();
    }});
    for (auto _ : state) {
        shownAt.reset();
        StarInfo star;
        star.userId = "20001";
        star.roomId = kRoomId;
        const auto tap = Clock::now();
        auto room = std::make_shared<LiveViewController>(star);
        stand.root->presentViewController(room, false);
        // The frame the tap leads to: the window with the room's loading view over the video.
        ViewRenderer::render(*stand.window, 1);
        const double loadingDrawn = millisSince(tap);
        auto& views = dynamic_cast<LiveRoomScreenViews&>(*room->roomViews());
        std::optional<double> picture, pagesLoaded, shown;
        bool pushed = false, watching = false;
        serveUntil(
            [&] {
                if (!picture && pictureDrawn(views))
                    picture = millisSince(tap);
                if (!pagesLoaded && views.tabView()->publicChatView()->isLoadFinished() &&
                    views.tabView()->privateChatView()->isLoadFinished())
                    pagesLoaded = millisSince(tap);
                // A page loaded anew is watched anew.
                const auto& page = views.tabView()->publicChatView();
                if (!page->isLoadFinished())
                    watching = false;
                else if (!watching) {
                    page->webView()->evaluateJavaScript(watchForTheLine());
                    watching = true;
                }
                // The server sends the room's lines once the enter line has reached it.
                if (!pushed)
                    pushed = stand.service.chat().pushLine(kRoomId, line) == 1;
                if (!shown && shownAt)
                    shown = std::chrono::duration<double, std::milli>(*shownAt - tap).count();
                return picture && shown;
            },
            std::chrono::seconds(30));
        room->exitRoom();
        serveUntil([&] { return !stand.root->presentedViewController(); });
        if (!picture || !shown)
            return state.SkipWithError("the room showed no picture or no chat line in time");
        loadingViews.push_back(loadingDrawn);
        pictures.push_back(*picture);
        pages.push_back(*pagesLoaded);
        lines.push_back(*shown);
    }
    state.counters["loading_view_drawn_ms"] = median(loadingViews);
    state.counters["first_picture_ms"] = median(pictures);
    state.counters["pages_loaded_ms"] = median(pages);
    state.counters["first_line_shown_ms"] = median(lines);
}
BENCHMARK(BM_TapToFirstPictureAndChatLine)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
