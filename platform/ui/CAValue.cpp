/*
 * Does arithmetic on animation values of different kinds, and reads or writes them in a layer's
 * state by key path. An operation goes through combine, which splits its operands into plain
 * numbers, runs one scalar function on each column of matching numbers and joins the results into
 * the kind of the first operand. Key paths under "transform." take the matrix apart into named
 * parts; a write changes the part it names and builds a whole new matrix. Nothing is kept between
 * calls.
 */
#include "platform/ui/CAValue.h"

#include <cmath>
#include <functional>

namespace lumora {

namespace {

// The numbers a value is made of, so that arithmetic runs the same over every kind.
constexpr size_t kMaxParts = 16;
// The first n entries of v are in use and the rest stay zero. split appends without checking the
// bound, so a kind with more than sixteen numbers needs a larger kMaxParts.
struct Parts {
    double v[kMaxParts] = {};
    size_t n = 0;
};

// The order in which the numbers go in is a contract with join, which reads them back by index.
Parts split(const CAValue& value)
{
    Parts p;
    auto put = [&](std::initializer_list<double> list) {
        for (double x : list)
            p.v[p.n++] = x;
    };
    std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, double>)
            put({x});
        else if constexpr (std::is_same_v<T, CGPoint>)
            put({x.x, x.y});
        else if constexpr (std::is_same_v<T, CGSize>)
            put({x.width, x.height});
        else if constexpr (std::is_same_v<T, CGRect>)
            put({x.origin.x, x.origin.y, x.size.width, x.size.height});
        else if constexpr (std::is_same_v<T, UIColor>)
            put({x.red(), x.green(), x.blue(), x.alpha()});
        else
            put({x.m11, x.m12, x.m13, x.m14, x.m21, x.m22, x.m23, x.m24, x.m31, x.m32, x.m33, x.m34, x.m41, x.m42,
                 x.m43, x.m44});
    }, value);
    return p;
}

// The reverse of split. The visit looks at kind for its type alone and ignores the numbers it
// holds.
CAValue join(const CAValue& kind, const Parts& p)
{
    const double* v = p.v;
    return std::visit([&](const auto& x) -> CAValue {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, double>)
            return v[0];
        else if constexpr (std::is_same_v<T, CGPoint>)
            return CGPoint{v[0], v[1]};
        else if constexpr (std::is_same_v<T, CGSize>)
            return CGSize{v[0], v[1]};
        else if constexpr (std::is_same_v<T, CGRect>)
            return CGRectMake(v[0], v[1], v[2], v[3]);
        else if constexpr (std::is_same_v<T, UIColor>)
            return UIColor(v[0], v[1], v[2], v[3]);
        else
            return CATransform3D{v[0], v[1], v[2],  v[3],  v[4],  v[5],  v[6],  v[7],
                                 v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
    }, kind);
}

// Combines values part by part; values of different kinds give the first back.
CAValue combine(std::initializer_list<const CAValue*> values,
                const std::function<double(const double* parts)>& f)
{
    // The list must not be empty, since its first entry decides the kind of the result.
    const CAValue& first = **values.begin();
    std::vector<Parts> parts;
    for (const CAValue* v : values) {
        if (v->index() != first.index())
            return first;
        parts.push_back(split(*v));
    }
    Parts out;
    out.n = parts[0].n;
    // Interpolating the points (0, 10) and (4, 20) at 0.5 calls f with the columns {0, 4} and {10,
    // 20}, giving (2, 15).
    for (size_t i = 0; i < out.n; ++i) {
        // Four places are enough for caCatmullRom, which passes the most operands; an operation
        // with more needs a longer array.
        double column[4];
        for (size_t k = 0; k < parts.size(); ++k)
            column[k] = parts[k].v[i];
        out.v[i] = f(column);
    }
    return join(first, out);
}

// A layer transform taken apart as the key paths name its parts. Rotations about x and y are
// not recovered from a matrix: they count from zero.
struct TransformParts {
    double scaleX = 1, scaleY = 1, rotationX = 0, rotationY = 0, rotationZ = 0, translationX = 0, translationY = 0;

    explicit TransformParts(const CATransform3D& t)
    {
        scaleX = std::hypot(t.m11, t.m12);
        rotationZ = std::atan2(t.m12, t.m11);
        // The determinant over scaleX keeps the sign, so a mirrored matrix shows up as a negative
        // scaleY. With m11 = -2 and m22 = 3, scaleX is 2, rotationZ is pi and scaleY is -6 / 2 =
        // -3. When scaleX is 0 the division is impossible and the length of the second row stands
        // in.
        scaleY = scaleX > 0 ? (t.m11 * t.m22 - t.m12 * t.m21) / scaleX : std::hypot(t.m21, t.m22);
        translationX = t.m41;
        translationY = t.m42;
    }

    // Scale comes first, then the rotations, then the translation, so the translation is neither
    // scaled nor turned and the constructor can read it straight from m41 and m42. Just the named
    // parts go in: a shear or perspective in the source matrix is not carried over.
    CATransform3D make() const
    {
        CATransform3D t = CATransform3DMakeScale(scaleX, scaleY, 1);
        t = CATransform3DConcat(t, CATransform3DMakeRotation(rotationX, 1, 0, 0));
        t = CATransform3DConcat(t, CATransform3DMakeRotation(rotationY, 0, 1, 0));
        t = CATransform3DConcat(t, CATransform3DMakeRotation(rotationZ, 0, 0, 1));
        return CATransform3DConcat(t, CATransform3DMakeTranslation(translationX, translationY, 0));
    }

    // The pointer leads into this object and is valid as long as it lives; an unknown name gives
    // null. Plain "scale" is not known here because it stands for two fields, so callers handle it
    // before asking.
    double* field(const std::string& name)
    {
        if (name == "rotation" || name == "rotation.z")
            return &rotationZ;
        if (name == "rotation.x")
            return &rotationX;
        if (name == "rotation.y")
            return &rotationY;
        if (name == "scale.x")
            return &scaleX;
        if (name == "scale.y")
            return &scaleY;
        if (name == "translation.x")
            return &translationX;
        if (name == "translation.y")
            return &translationY;
        return nullptr;
    }
};

constexpr std::string_view kTransformPrefix = "transform.";

} // namespace

// t is not clamped: from 10 to 20, a t of 1.5 gives 25. Transforms are blended entry by entry, not
// by angle.
CAValue caInterpolate(const CAValue& a, const CAValue& b, double t)
{
    return combine({&a, &b}, [t](const double* x) { return x[0] + (x[1] - x[0]) * t; });
}

CAValue caAdd(const CAValue& a, const CAValue& b)
{
    return combine({&a, &b}, [](const double* x) { return x[0] + x[1]; });
}

CAValue caSubtract(const CAValue& a, const CAValue& b)
{
    return combine({&a, &b}, [](const double* x) { return x[0] - x[1]; });
}

CAValue caCatmullRom(const CAValue& a, const CAValue& b, const CAValue& c, const CAValue& d, double t)
{
    // At t = 0 the terms reduce to b and at t = 1 to c, with slopes of (c - a) / 2 and (d - b) / 2
    // there, so neighbouring segments join smoothly. For 0, 0, 10, 10 the middle is 5, while t =
    // 0.25 gives about 2.03.
    return combine({&a, &b, &c, &d}, [t](const double* p) {
        double t2 = t * t, t3 = t2 * t;
        return 0.5 * (2 * p[1] + (p[2] - p[0]) * t + (2 * p[0] - 5 * p[1] + 4 * p[2] - p[3]) * t2 +
                      (3 * p[1] - p[0] - 3 * p[2] + p[3]) * t3);
    });
}

double caDistance(const CAValue& a, const CAValue& b)
{
    // This must come first: the std::get calls below throw when b holds another kind than a.
    if (a.index() != b.index())
        return 0;
    if (auto* x = std::get_if<double>(&a))
        return std::fabs(*x - std::get<double>(b));
    if (auto* p = std::get_if<CGPoint>(&a))
        return std::hypot(p->x - std::get<CGPoint>(b).x, p->y - std::get<CGPoint>(b).y);
    return 0;
}

std::optional<CAValue> caValueForKeyPath(const CALayerState& s, const std::string& keyPath)
{
    if (keyPath == "position")
        return s.position;
    if (keyPath == "position.x")
        return s.position.x;
    if (keyPath == "position.y")
        return s.position.y;
    if (keyPath == "opacity")
        return s.opacity;
    if (keyPath == "bounds")
        return s.bounds;
    if (keyPath == "bounds.size")
        return s.bounds.size;
    if (keyPath == "transform")
        return s.transform;
    if (keyPath == "backgroundColor")
        return s.backgroundColor;
    if (keyPath.starts_with(kTransformPrefix)) {
        TransformParts parts(s.transform);
        std::string name = keyPath.substr(kTransformPrefix.size());
        // One number has to stand for both axes, so it is their mean: scales of 2 and 4 read as 3.
        if (name == "scale")
            return (parts.scaleX + parts.scaleY) / 2;
        if (double* f = parts.field(name))
            return *f;
    }
    return std::nullopt;
}

bool caSetValueForKeyPath(CALayerState& s, const std::string& keyPath, const CAValue& value)
{
    // Null when the value holds another kind, which makes the numeric branches below fail and the
    // call end in false.
    const double* number = std::get_if<double>(&value);
    // Each test pairs the key path with the kind it accepts, so a mismatch falls through to the
    // final false with the state untouched. Opacity is clamped to 0 to 1 on the way in.
    if (keyPath == "position" && std::holds_alternative<CGPoint>(value))
        s.position = std::get<CGPoint>(value);
    else if (keyPath == "position.x" && number)
        s.position.x = *number;
    else if (keyPath == "position.y" && number)
        s.position.y = *number;
    else if (keyPath == "opacity" && number)
        s.opacity = std::clamp(*number, 0.0, 1.0);
    else if (keyPath == "bounds" && std::holds_alternative<CGRect>(value))
        s.bounds = std::get<CGRect>(value);
    else if (keyPath == "bounds.size" && std::holds_alternative<CGSize>(value))
        s.bounds.size = std::get<CGSize>(value);
    else if (keyPath == "transform" && std::holds_alternative<CATransform3D>(value))
        s.transform = std::get<CATransform3D>(value);
    else if (keyPath == "backgroundColor" && std::holds_alternative<UIColor>(value))
        s.backgroundColor = std::get<UIColor>(value);
    else if (keyPath.starts_with(kTransformPrefix) && number) {
        // Taking the current matrix apart first lets the other parts survive the write: setting
        // "rotation.z" on a layer moved by (30, 0) keeps that translation.
        TransformParts parts(s.transform);
        std::string name = keyPath.substr(kTransformPrefix.size());
        if (name == "scale")
            parts.scaleX = parts.scaleY = *number;
        else if (double* f = parts.field(name))
            *f = *number;
        else
            return false;
        s.transform = parts.make();
    } else
        return false;
    return true;
}

} // namespace lumora
