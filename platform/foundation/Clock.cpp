/*
 * Serves real or manual time, chosen on each call by one atomic flag. Manual time is a count of
 * nanoseconds that now() and wallNow() share, so both move together. Time points taken before and
 * after a switch of mode are not comparable.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <thread>

namespace lumora {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<long long> g_manualNanos{0};
// Where manual time starts on the wall clock; fixed so that tests see stable dates.
constexpr long long kManualWallStart = 1'780'000'000LL * 1'000'000'000LL;

} // namespace

Clock::TimePoint Clock::now()
{
    if (g_manual.load())
        return TimePoint(Duration(g_manualNanos.load()));
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

std::chrono::system_clock::time_point Clock::wallNow()
{
    if (g_manual.load()) {
        auto since = std::chrono::nanoseconds(kManualWallStart + g_manualNanos.load());
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
    }
    return std::chrono::system_clock::now();
}

double Clock::timeIntervalSince1970()
{
    // In manual mode, 1.5 s after useManual() this gives 1780000001.5.
    return std::chrono::duration<double>(wallNow().time_since_epoch()).count();
}

void Clock::useManual()
{
    // Reset before the flag is set, so a thread that sees manual mode after a switch from real
    // time does not read the count of an earlier run.
    g_manualNanos = 0;
    g_manual = true;
}

void Clock::useReal() { g_manual = false; }

bool Clock::isManual() { return g_manual.load(); }

void Clock::advanceManual(Duration by) { g_manualNanos += by.count(); }

void Clock::sleepFor(Duration d)
{
    if (g_manual.load())
        advanceManual(d);
    else
        std::this_thread::sleep_for(d);
}

} // namespace lumora
