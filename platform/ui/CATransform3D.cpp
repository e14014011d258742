/*
 * Builds, combines and flattens 4x4 transforms for points written as row vectors. The makers start
 * from the identity and fill in only the entries they need, and the translate, scale and rotate
 * variants pass such a matrix to the concatenation. On the way back to 2D, a transform either just
 * loses its depth entries or is fitted to where it projects a rectangle's corners.
 */
#include "platform/ui/CATransform3D.h"

#include <cmath>

namespace lumora {

namespace {

using Rows = CGFloat[4][4];

void toRows(const CATransform3D& t, Rows m)
{
    // Listed row by row, so index 6 (m23) lands in m[1][2].
    const CGFloat v[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                           t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = v[i];
}

} // namespace

CGPoint CATransform3D::project(CGPoint p) const
{
    // With z = 0 the third row adds nothing, so m34 acts only once a concatenation has carried it
    // into m14 or m24, as when a turn about y is followed by a perspective.
    CGFloat x = p.x * m11 + p.y * m21 + m41;
    CGFloat y = p.x * m12 + p.y * m22 + m42;
    CGFloat w = p.x * m14 + p.y * m24 + m44;
    if (std::fabs(w) < 1e-9)
        w = w < 0 ? -1e-9 : 1e-9;  // behind the eye: pushed far away rather than divided by zero
    return {x / w, y / w};
}

bool CATransform3DIsIdentity(const CATransform3D& t)
{
    return t == CATransform3DIdentity;
}

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz)
{
    CATransform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz)
{
    CATransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    // An axis this short has no usable direction, and normalising it would divide by zero or
    // nearly so.
    if (length < 1e-12)
        return CATransform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    // s, c and k are the terms of Rodrigues' rotation formula, which needs the unit axis made
    // above. About z = 1 it leaves m11 = c, m12 = s, m21 = -s.
    CGFloat s = std::sin(angle), c = std::cos(angle), k = 1 - c;
    // Row-vector form, so that a rotation about z matches CGAffineTransformMakeRotation.
    CATransform3D t;
    t.m11 = c + x * x * k;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s;
    t.m22 = c + y * y * k;
    t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s;
    t.m32 = y * z * k - x * s;
    t.m33 = c + z * z * k;
    return t;
}

CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b)
{
    Rows x, y, r;
    toRows(a, x);
    toRows(b, y);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i][j] = x[i][0] * y[0][j] + x[i][1] * y[1][j] + x[i][2] * y[2][j] + x[i][3] * y[3][j];
    // The order must follow the member declarations, since this is aggregate initialisation.
    return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
            r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
}

CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz)
{
    // The new step goes first, so it acts in the coordinates of t: translating a scale of 2 by tx
    // = 10 gives m41 = 20. Scale and rotate below use the same order.
    return CATransform3DConcat(CATransform3DMakeTranslation(tx, ty, tz), t);
}

CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz)
{
    return CATransform3DConcat(CATransform3DMakeScale(sx, sy, sz), t);
}

CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& a)
{
    CATransform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

bool CATransform3DIsAffine(const CATransform3D& t)
{
    // The comparisons are exact: a scale with sz = 2 fails on m33, and so does a turn that leaves
    // a rounding residue in a depth entry.
    return t.m13 == 0 && t.m23 == 0 && t.m31 == 0 && t.m32 == 0 && t.m33 == 1 && t.m43 == 0 && t.m14 == 0 &&
           t.m24 == 0 && t.m34 == 0 && t.m44 == 1;
}

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t)
{
    // Drops the depth and perspective entries without dividing by w, so the result is exact only
    // for an affine t.
    return {t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}

CGAffineTransform CATransform3DFitAffine(const CATransform3D& t, CGSize size)
{
    if (CATransform3DIsAffine(t))
        return CATransform3DGetAffineTransform(t);
    const CGFloat w = size.width / 2, h = size.height / 2;
    // An empty rectangle has no corners to fit, and the divisions below need w and h above zero.
    if (w <= 0 || h <= 0)
        return CATransform3DGetAffineTransform(t);
    // Corners are taken about the origin. If w = 50 and the left corners land at x = -60 and the
    // right ones at 40, the x scale is 200 / 200 = 1 and the x shift is -40 / 4 = -10.
    const CGPoint tl = t.project({-w, -h}), tr = t.project({w, -h}), bl = t.project({-w, h}), br = t.project({w, h});
    // With the corners at (+-w, +-h) the normal equations separate: each column is a difference
    // of averages and the translation is the mean.
    return {(tr.x + br.x - tl.x - bl.x) / (4 * w), (tr.y + br.y - tl.y - bl.y) / (4 * w),
            (bl.x + br.x - tl.x - tr.x) / (4 * h), (bl.y + br.y - tl.y - tr.y) / (4 * h),
            (tl.x + tr.x + bl.x + br.x) / 4,       (tl.y + tr.y + bl.y + br.y) / 4};
}

} // namespace lumora
