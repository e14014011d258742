#pragma once
#include "platform/ui/Geometry.h"

namespace lumora {

// The glide of a scroll view's content after the finger lets go: the speed decays by the
// deceleration rate per millisecond; past an edge a bouncing view is pulled back by a critically
// damped spring and settles exactly on the edge, a view that does not bounce stops there.
class ScrollMomentum {
public:
    static constexpr double kRestVelocity = 10;  // points per second
    static constexpr double kSpring = 120;       // per second squared
    static constexpr double kSettle = 0.5;       // points from the edge

    ScrollMomentum(CGPoint offset, CGPoint velocity, CGPoint minimum, CGPoint maximum, double rate, bool bounces);

    // Moves on by `dt` seconds; false once the content is at rest.
    bool step(double dt);
    CGPoint offset() const { return {m_x.position, m_y.position}; }
    CGPoint velocity() const { return {m_x.velocity, m_y.velocity}; }

private:
    struct Axis {
        double position, velocity, minimum, maximum;
        bool moving = true;
        double beyondEdge() const;
        void step(double dt, double rate, bool bounces);
    };

    Axis m_x, m_y;
    double m_rate;
    bool m_bounces;
};

} // namespace lumora
