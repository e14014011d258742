/*
 * Turns successive finger positions into a speed over the latest step alone, without smoothing.
 */
#include "platform/ui/TouchVelocity.h"

namespace lumora {

void TouchVelocity::start(CGPoint location)
{
    m_last = location;
    m_time = Clock::now();
    m_velocity = {};
}

void TouchVelocity::sample(CGPoint location)
{
    Clock::TimePoint now = Clock::now();
    double elapsed = std::chrono::duration<double>(now - m_time).count();
    // 10 points in 0.02 s give 500; zero elapsed time would divide by zero.
    if (elapsed > 0)
        m_velocity = {(location.x - m_last.x) / elapsed, (location.y - m_last.y) / elapsed};
    m_last = location;
    m_time = now;
}

} // namespace lumora
