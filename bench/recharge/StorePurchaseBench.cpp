// An App Store purchase against the stand-in service on loopback and the stand-in store: from the
// tap on a price of the App Store panel (order fetched on a background queue, payment added,
// the store's purchased answer, the receipt confirmed on the main loop) to the payment host's
// credited answer (milliseconds, median and slowest over the iterations).
#include "bench/ClientOnStandin.h"
#include "recharge/PayByAppStore.h"
#include "recharge/LumoraIAPHelper.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "service/ClientConfig.h"
#include "service/UserInfo.h"
#include "tools/standin/StandinService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace lumora;

namespace {

using Clock = std::chrono::steady_clock;

struct Service : bench::ClientOnStandin {
    Service()
    {
        char pattern[] = "/tmp/lumora-store-bench-XXXXXX";
        if (const char* home = mkdtemp(pattern))
            AppFolders::setHome(home);
        ClientConfig::apply("paymentHost = " + service.paymentHost());
        auto& user = UserInfo::sharedInstance();
        user.isLogin = true;
        user.userId = "10001";
        user.halvaneId = "h20140001";
        SKPaymentQueue::defaultQueue().reset();
        SKPaymentQueue::defaultQueue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    }
};

void BM_StorePurchaseTapToCredited(benchmark::State& state)
{
    static Service stand;
    if (!stand.started)
        return state.SkipWithError("the stand-in service did not start");
    auto panel = PayByAppStore::initWithFrame(CGRectMake(0, 44, 320, 524));
    auto price = UIButton::buttonWithType(UIButtonTypeCustom);
    price->setTag(PayByAppStore::kFirstProductTag);
    int credited = 0, answered = 0;
    int token = 0;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(&token, [&](const Notification&) { ++credited; }, ProductPurchased);
    center.addObserver(&token, [&](const Notification&) { ++answered; }, UpdateServerEnd);
    std::vector<double> millis;
    const long long before = stand.service.wallets().balance("10001");
    for (auto _ : state) {
        const int expected = answered + 1;
        const auto start = Clock::now();
        panel->actionSubmit(price.get());
        if (!RunLoop::main().runUntil([&] { return answered >= expected; }, std::chrono::seconds(10)) || credited < expected)
            return state.SkipWithError("the purchase was not credited");
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    center.removeObserver(&token);
    if (stand.service.wallets().balance("10001") != before + 400LL * credited)
        return state.SkipWithError("the wallet does not hold what was credited");
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(BM_StorePurchaseTapToCredited)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
