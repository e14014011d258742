#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumora {

// The clock of a capturing device: while started, calls `tick` once per buffer of `frames`
// at `rate` times `speed` (speed 0: back to back). A tick that returns false has found the
// source dry: the thread then idles until the next start. Shared by the RemoteIO unit and
// the input queue.
class CaptureThread {
public:
    CaptureThread(double rate, uint32_t frames, double speed, std::function<bool()> tick);
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

    void start();
    // After stop() returns no tick runs until the next start (a tick that calls stop() itself
    // finishes first).
    void stop();

private:
    using SteadyClock = std::chrono::steady_clock;
    void run();

    const double m_rate;
    const uint32_t m_frames;
    const double m_speed;
    const std::function<bool()> m_tick;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_running = false;
    bool m_dry = false;
    bool m_inTick = false;
    bool m_ending = false;
    SteadyClock::time_point m_epoch;
    uint64_t m_ticks = 0;
    std::thread m_thread;
};

} // namespace lumora
