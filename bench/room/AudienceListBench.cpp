// The room's audience page from the request to its first page drawn, for a list of n viewers
// served by the stand-in on loopback: the reply's reading into rows and the table's first
// page, then the page rendered once as the screen would draw it.
#include "room/AudienceView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ViewRenderer.h"
#include "service/ClientConfig.h"
#include "tools/standin/AudienceDesk.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>

using namespace lumora;

namespace {

nlohmann::json viewers(int count)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"userid", std::to_string(30000 + i)},
                        {"nickname", "观众" + std::to_string(i)},
                        {"userlogo", "${WEB_ROOT}img/avatar/" + std::to_string(30000 + i) + ".png"},
                        {"richlevel", i % 33},
                        {"admin", i % 50 == 0},
                        {"cloaking", 0}});
    return {{"status", 1}, {"data", {{"count", count}, {"admin", nlohmann::json::array()}, {"list", list}}}};
}

void BM_AudienceReplyToFirstPage(benchmark::State& state)
{
    StandinService service;
    if (!service.start() || ClientConfig::apply("webRoot = " + service.webRoot())) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    service.setReply(AudienceDesk::kViewerList, viewers(int(state.range(0))));
    auto page = AudienceView::initWithFrame(CGRectMake(0, 0, 320, 328));
    for (auto _ : state) {
        page->updateAudienceView("60001", "20001");
        if (!RunLoop::main().runUntil([&] { return page->legal(); }, std::chrono::seconds(30))) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(ViewRenderer::render(*page));
    }
    state.counters["rows"] = double(page->arrAudience().size());
    page->clearTableView();
    Reachability::setOverride(std::nullopt);
    service.stop();
}

} // namespace

BENCHMARK(BM_AudienceReplyToFirstPage)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
