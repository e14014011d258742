// Entering the show room of the stand-in service on loopback, as a visitor, with the real player
// and the real chat page: from the screen's creation (the tap) to its first frame drawn with the
// loading view, to the first picture of its stream and to the first chat line shown on its page
// (milliseconds, medians over the iterations).
#include "bench/showroom/StandinLoopback.h"
#include "showroom/QivLivingStarViewController.h"
#include "tests/room/ServeUntil.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "service/LiveInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The stream has opened (the loading view went) and its picture view shows something other
// than black along its middle row.
bool pictureShown(QivLivingStarViewController& room)
{
    auto view = std::dynamic_pointer_cast<LMPlayerView>(room.playback()->playView());
    return room.playerLoadingView()->isHidden() && view && bench::pictureShown(*view);
}

size_t linesShown(QivLivingStarViewController& room)
{
    const auto& page = room.chatView()->chatView();
    if (!page->isLoadFinished())
        return 0;
    return std::stoul("0" + page->webView()->stringByEvaluatingJavaScriptFromString(
                                "document.getElementById('lines').childNodes.length"));
}

void BM_ShowRoomEnterToPictureAndChatLine(benchmark::State& state)
{
    static bench::StandinLoopback stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    const std::string line = R"({"cmd":501,"content":{"sendername":"夜猫子","chatmsg":"开场了","issecrect":0}})";
    std::vector<double> loadingViews, pictures, chatLines;
    for (auto _ : state) {
        StarInfo star;
        star.roomId = "70001";
        star.nickName = "午夜电台";
        const auto start = Clock::now();
        auto room = std::make_shared<QivLivingStarViewController>(star);
        ViewRenderer::render(*room->view(), 1); // loading the view starts the visit
        loadingViews.push_back(millisSince(start));

        bool ok = serveUntil([&] { return pictureShown(*room); }, std::chrono::seconds(20));
        pictures.push_back(millisSince(start));
        // The server sends the room's lines once the enter line has reached it.
        ok = ok && serveUntil([&] { return stand.service.chat().pushLine("70001", line) == 1; });
        ok = ok && serveUntil([&] { return linesShown(*room) == 1; }, std::chrono::seconds(30));
        chatLines.push_back(millisSince(start));
        room->exitRoom();
        RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
        if (!ok)
            return state.SkipWithError("the room was not entered in time");
    }
    state.counters["loading_view_drawn_ms"] = median(loadingViews);
    state.counters["first_picture_ms"] = median(pictures);
    state.counters["first_chat_line_ms"] = median(chatLines);
}
BENCHMARK(BM_ShowRoomEnterToPictureAndChatLine)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
