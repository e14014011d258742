#pragma once
#include "platform/foundation/Clock.h"
#include "platform/ui/Geometry.h"

namespace lumora {

// How fast a finger moves, from its last two positions on the run loop's clock. Positions that
// come with no time between them keep the speed measured before.
class TouchVelocity {
public:
    void start(CGPoint location);
    void sample(CGPoint location);
    // Points per second.
    CGPoint velocity() const { return m_velocity; }

private:
    CGPoint m_last;
    Clock::TimePoint m_time{};
    CGPoint m_velocity;
};

} // namespace lumora
