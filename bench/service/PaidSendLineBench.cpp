// A room line of the user's among many owed: gifts from 仓库 answered taken, whose lines then come
// one by one, as after a burst of sends while the chat lags. The figure is the time of one line
// (line: seconds per line), on the main thread, with its record written.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "service/PaidSendLedger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace lumora;

namespace {

const char kRose[] = "gift\n101\n1";
const char kRoom = 0;
const char kViewer[] = "10001";

void useTemporaryHome()
{
    static const bool once = [] {
        char pattern[] = "/tmp/lumora-paid-send-bench-XXXXXX";
        if (const char* home = mkdtemp(pattern))
            AppFolders::setHome(home);
        Clock::useManual();
        return true;
    }();
    (void)once;
}

void lineAmongOwed(benchmark::State& state)
{
    useTemporaryHome();
    const auto owed = size_t(state.range(0));
    PaidSendLedger ledger;
    for (auto _ : state) {
        state.PauseTiming();
        ledger.clear();
        for (size_t i = 0; i < owed; ++i) {
            PaidSendLedger::Entry rose;
            rose.account = kViewer;
            rose.what = "玫瑰×1";
            rose.echo = kRose;
            rose.room = &kRoom;
            rose.since = Clock::now();
            ledger.answered(ledger.add(rose, 1000, Clock::now()).id, true);
        }
        state.ResumeTiming();
        for (size_t i = 0; i < owed; ++i)
            benchmark::DoNotOptimize(ledger.line(kViewer, &kRoom, kRose));
    }
    state.counters["line"] = benchmark::Counter(double(state.iterations() * owed),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(lineAmongOwed)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
