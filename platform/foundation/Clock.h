#pragma once
#include <chrono>

namespace lumora {

// The one source of time for timers, delayed calls, animations and waits.
// Real by default; tests switch it to manual time and move it forward explicitly.
class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

    static TimePoint now();
    // Wall-clock time (dates, server times); moves with the manual clock in manual mode.
    static std::chrono::system_clock::time_point wallNow();
    // Seconds since 1970 as the platform's date type gives them.
    static double timeIntervalSince1970();

    static void useManual();
    static void useReal();
    static bool isManual();
    // Moves manual time forward. Does not run the loop: RunLoop::advance does both.
    static void advanceManual(Duration by);
    // Blocks the calling thread for the duration; in manual mode only moves time.
    static void sleepFor(Duration d);
};

inline constexpr std::chrono::nanoseconds seconds(double s)
{
    return std::chrono::nanoseconds(static_cast<long long>(s * 1e9));
}

} // namespace lumora
