#pragma once
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/Geometry.h"

namespace lumora {

// A 4x4 transform in the row-vector convention of CGAffineTransform: a point (x, y, z, 1) times
// the matrix. m34 = -1/d gives a perspective seen from a distance d in front of the layer.
struct CATransform3D {
    CGFloat m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    CGFloat m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    CGFloat m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    CGFloat m41 = 0, m42 = 0, m43 = 0, m44 = 1;
    bool operator==(const CATransform3D&) const = default;

    // The point of the z = 0 plane projected back onto it (perspective divided out).
    CGPoint project(CGPoint p) const;
};

inline constexpr CATransform3D CATransform3DIdentity{};
bool CATransform3DIsIdentity(const CATransform3D& t);
CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz);
// A rotation by `angle` radians about the axis (x, y, z); the identity for a zero axis.
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z);
// `a` followed by `b`.
CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b);
CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz);
CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z);

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t);
// True when the transform keeps the z = 0 plane flat and has no perspective.
bool CATransform3DIsAffine(const CATransform3D& t);
CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t);

// The affine transform that best matches (least squares over the four corners) what `t` does to
// a size x size rectangle centred on the origin. Cairo draws affine transforms only, so a
// perspective turn is drawn as the parallelogram nearest its trapezoid.
CGAffineTransform CATransform3DFitAffine(const CATransform3D& t, CGSize size);

} // namespace lumora
