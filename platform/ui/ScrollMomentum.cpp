/*
 * Advances the two axes of a scroll offset independently, one time step at a time, until both have
 * stopped. An axis that has stopped ignores further steps, so one can rest while the other still
 * glides.
 */
#include "platform/ui/ScrollMomentum.h"

#include <algorithm>
#include <cmath>

namespace lumora {

// The maximum is raised to at least the minimum: content shorter than the view then has one
// resting position, and std::clamp gets the ordered bounds it requires.
ScrollMomentum::ScrollMomentum(CGPoint offset, CGPoint velocity, CGPoint minimum, CGPoint maximum, double rate,
                               bool bounces)
    : m_x{offset.x, velocity.x, minimum.x, std::max(minimum.x, maximum.x)},
      m_y{offset.y, velocity.y, minimum.y, std::max(minimum.y, maximum.y)}, m_rate(rate), m_bounces(bounces)
{
}

bool ScrollMomentum::step(double dt)
{
    m_x.step(dt, m_rate, m_bounces);
    m_y.step(dt, m_rate, m_bounces);
    return m_x.moving || m_y.moving;
}

double ScrollMomentum::Axis::beyondEdge() const
{
    return position < minimum ? position - minimum : position > maximum ? position - maximum : 0;
}

void ScrollMomentum::Axis::step(double dt, double rate, bool bounces)
{
    if (!moving)
        return;
    const double before = beyondEdge();
    if (before != 0)
        velocity += (-kSpring * before - 2 * std::sqrt(kSpring) * velocity) * dt;
    else
        velocity *= std::pow(rate, dt * 1000);
    position += velocity * dt;
    const double after = beyondEdge();
    // Where minimum and maximum coincide, a step can cross from one side to the other without
    // landing on 0, so a change of sign also counts as coming back.
    const bool backInside = before != 0 && (after == 0 || std::signbit(after) != std::signbit(before));
    if ((after != 0 && !bounces) || backInside || (after != 0 && std::abs(after) < kSettle && before != 0)) {
        position = std::clamp(position, minimum, maximum);
        velocity = 0;
        moving = false;
    } else if (after == 0 && std::abs(velocity) < kRestVelocity) {
        velocity = 0;
        moving = false;
    }
}

} // namespace lumora
