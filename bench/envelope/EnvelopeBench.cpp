// Building and signing request envelopes: a typical list call, and a login with Chinese text
// (which clears the session and so signs without it).
#include "platform/foundation/DeviceIdentifier.h"
#include "service/HttpRequestMethod.h"
#include "service/ServerInfo.h"

#include <benchmark/benchmark.h>

namespace {

void useSession()
{
    lumora::DeviceIdentifier::useFixed("5C0C8B1E-1D3A-4F0B-9E42-7A3C2B1D0E9F");
    ServerInfo& session = ServerInfo::sharedInstance();
    session.sessionid = "0123456789abcdef0123456789abcdef";
    session.connectedUserId = "10001";
    session.servertime = "1700000000";
}

void packageGetLiveList(benchmark::State& state)
{
    useSession();
    for (auto _ : state)
        benchmark::DoNotOptimize(HttpRequestMethod::packageGetLiveList(1, 2, 20));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(packageGetLiveList);

void packageLoginChinese(benchmark::State& state)
{
    useSession();
    for (auto _ : state)
        benchmark::DoNotOptimize(HttpRequestMethod::packageLogin("星光主播张三", "密码 p&w=1+2/", true, std::nullopt));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(packageLoginChinese);

} // namespace
