/*
 * Runs a callback at a steady pace on a thread of its own, created by the first start(). The flags
 * under m_mutex steer run(), and m_wake signals their changes both ways: to the loop, and to a
 * stop() waiting for a tick to finish.
 */
#include "platform/media/CaptureThread.h"

namespace lumora {

CaptureThread::CaptureThread(double rate, uint32_t frames, double speed, std::function<bool()> tick)
    : m_rate(rate > 0 ? rate : 1), m_frames(frames ? frames : 1), m_speed(speed), m_tick(std::move(tick))
{
}

CaptureThread::~CaptureThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CaptureThread::start()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        m_dry = false;
        m_epoch = SteadyClock::now();
        m_ticks = 0;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void CaptureThread::stop()
{
    std::unique_lock lock(m_mutex);
    m_running = false;
    m_wake.notify_all();
    // A tick that stops its own thread must not wait here for itself to end.
    if (std::this_thread::get_id() != m_thread.get_id())
        m_wake.wait(lock, [&] { return !m_inTick; });
}

void CaptureThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_ending || (m_running && !m_dry); });
        if (m_ending)
            return;
        if (m_speed > 0) {
            // Due times count from the start, so late wake-ups do not add up: tick 10 of 2048
            // frames at 44100 Hz and speed 2 is due after about 0.232 s.
            const double seconds = double(m_ticks) * m_frames / m_rate / m_speed;
            const auto due = m_epoch + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
            if (m_wake.wait_until(lock, due, [&] { return m_ending || !m_running; }))
                continue;
        }
        m_inTick = true;
        lock.unlock();
        const bool more = m_tick();
        lock.lock();
        m_inTick = false;
        ++m_ticks;
        if (!more)
            m_dry = true;
        m_wake.notify_all();
    }
}

} // namespace lumora
