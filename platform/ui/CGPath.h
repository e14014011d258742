#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace lumora {

// A path of lines and curves: the track of a key-frame animation, the outline of a shadow.
class CGPath {
public:
    void moveToPoint(CGPoint p);
    void addLineToPoint(CGPoint p);
    void addQuadCurveToPoint(CGPoint control, CGPoint end);
    void addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint end);
    void addRoundedRect(const CGRect& rect, CGFloat radius);
    void closeSubpath();
    bool isEmpty() const { return m_elements.empty(); }

    // The path as points along it, curves cut into short lines; a move starts a new run.
    std::vector<std::vector<CGPoint>> flattened() const;
    // Adds the path to the current path of `cr`.
    void addTo(cairo_t* cr) const;

private:
    enum class Kind { Move, Line, Quad, Cubic, Close };
    struct Element {
        Kind kind;
        CGPoint points[3];
    };
    CGPoint current() const;

    std::vector<Element> m_elements;
};

using CGMutablePathRef = std::shared_ptr<CGPath>;
inline CGMutablePathRef CGPathCreateMutable() { return std::make_shared<CGPath>(); }

} // namespace lumora
