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

// Rounded, so that delays written in decimal seconds add up exactly (0.34 s + 0.01 s == 0.35 s).
inline constexpr std::chrono::nanoseconds seconds(double s)
{
    const double nanos = s * 1e9;
    return std::chrono::nanoseconds(static_cast<long long>(nanos < 0 ? nanos - 0.5 : nanos + 0.5));
}

} // namespace lumora
