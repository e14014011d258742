#pragma once
#include "platform/ui/CATransform3D.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

#include <optional>
#include <string>
#include <variant>

namespace lumora {

// A value an animation takes a layer property through.
using CAValue = std::variant<double, CGPoint, CGSize, CGRect, CATransform3D, UIColor>;

// The animatable properties of a layer, as the model holds them or as they are shown.
struct CALayerState {
    CGPoint position;
    CGRect bounds;
    double opacity = 1;
    CATransform3D transform;
    UIColor backgroundColor;
};

// Arithmetic on values of the same kind; a value of another kind leaves `a` as it is.
CAValue caInterpolate(const CAValue& a, const CAValue& b, double t);
CAValue caAdd(const CAValue& a, const CAValue& b);
CAValue caSubtract(const CAValue& a, const CAValue& b);
// The Catmull-Rom curve through b and c, with a and d as the neighbours that shape it.
CAValue caCatmullRom(const CAValue& a, const CAValue& b, const CAValue& c, const CAValue& d, double t);
// How far apart two values are, for paced key frames (0 for kinds without a distance).
double caDistance(const CAValue& a, const CAValue& b);

// The value at a key path such as "position", "opacity", "backgroundColor" or
// "transform.rotation.z"; nothing for
// a key path that is not animatable.
std::optional<CAValue> caValueForKeyPath(const CALayerState& state, const std::string& keyPath);
// Sets it; false when the key path or the kind of value does not fit.
bool caSetValueForKeyPath(CALayerState& state, const std::string& keyPath, const CAValue& value);

} // namespace lumora
