/*
 * Builds, combines and inverts 2D affine transforms; the Translate, Scale and Rotate functions all
 * place their new step before the given transform through concat.
 */
#include "platform/ui/CGAffineTransform.h"

#include <cmath>

namespace lumora {

CGRect CGAffineTransform::apply(const CGRect& r) const
{
    return mapRectCorners(r, [this](CGPoint p) { return apply(p); });
}

CGAffineTransform CGAffineTransform::concat(const CGAffineTransform& t) const
{
    return {a * t.a + b * t.c,          a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d,          tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

CGAffineTransform CGAffineTransform::inverted() const
{
    CGFloat det = a * d - b * c;
    // The limit is absolute, so a uniform scale of 1e-7, with a determinant of 1e-14, already
    // counts as not invertible.
    if (std::fabs(det) < 1e-12)
        return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty)
{
    return {1, 0, 0, 1, tx, ty};
}

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy)
{
    return {sx, 0, 0, sy, 0, 0};
}

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle)
{
    CGFloat s = std::sin(angle), c = std::cos(angle);
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty)
{
    // The offset is in the coordinates that t maps from: after a scale of 2, a tx of 10 moves by
    // 20.
    return CGAffineTransformMakeTranslation(tx, ty).concat(t);
}

CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy)
{
    return CGAffineTransformMakeScale(sx, sy).concat(t);
}

CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle)
{
    return CGAffineTransformMakeRotation(angle).concat(t);
}

} // namespace lumora
