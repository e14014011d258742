#pragma once
#include <memory>
#include <string>

namespace lumora {

inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

// The pace of an animation: a cubic Bezier curve from (0, 0) to (1, 1) that maps the share of
// time gone to the share of the change made.
class CAMediaTimingFunction {
public:
    // Unknown names give the linear pace.
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(double x1, double y1, double x2, double y2);

    CAMediaTimingFunction(double x1, double y1, double x2, double y2);
    // The share of the change at the share of time `t` (clamped to 0..1).
    double evaluate(double t) const;

private:
    double m_x1, m_y1, m_x2, m_y2;
};

} // namespace lumora
