// The follows list and the daily sign-in against the stand-in service on loopback: scrolling the
// follows list to its footer until the next page is merged and the list drawn again, and opening
// the sign-in screen until its calendar and rules are laid out and drawn.
#include "account/DailySignViewController.h"
#include "account/FollowViewController.h"
#include "bench/accounts/StandinClient.h"
#include "tools/standin/ProfileDesk.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/ViewRenderer.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

constexpr auto kWait = std::chrono::seconds(10);

// The demo user logged in through the service, following 30 stars.
struct Client {
    StandinService service;
    bool ready = false;

    Client()
    {
        if (!pointClientAtStandin(service, "lumora-follows-bench"))
            return;
        if (!logInDemoUser())
            return;
        for (int i = 0; i < 30; ++i)
            service.profiles().addFollow("10001", std::to_string(20001 + i));
        ready = true;
    }
};

Client& client()
{
    static Client shared;
    return shared;
}

void BM_FollowsScrolledToTheFooter(benchmark::State& state)
{
    if (!client().ready)
        return state.SkipWithError("the stand-in service did not start");
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_shared<FollowViewController>();
        list->view();
        RunLoop::main().advance(seconds(HVTableView::kFirstRequestDelay));
        if (!RunLoop::main().runUntil([&] { return list->rows.size() == 15; }, kWait))
            return state.SkipWithError("the first page did not come");
        UITableView& table = *list->m_tableView->m_tableView;
        table.layoutIfNeeded();
        state.ResumeTiming();

        table.setContentOffset(CGPointMake(0, table.contentSize().height - table.bounds().size.height));
        if (!RunLoop::main().runUntil([&] { return list->rows.size() == 30; }, kWait))
            return state.SkipWithError("the next page did not come");
        benchmark::DoNotOptimize(ViewRenderer::render(*list->view()));
    }
}
BENCHMARK(BM_FollowsScrolledToTheFooter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SignInScreenOpenedToItsRules(benchmark::State& state)
{
    if (!client().ready)
        return state.SkipWithError("the stand-in service did not start");
    for (auto _ : state) {
        auto screen = std::make_shared<DailySignViewController>();
        screen->view();
        if (!RunLoop::main().runUntil([&] { return screen->rulesBox && !screen->_loadView; }, kWait))
            return state.SkipWithError("the calendar was not filled");
        benchmark::DoNotOptimize(ViewRenderer::render(*screen->view()));
    }
}
BENCHMARK(BM_SignInScreenOpenedToItsRules)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
