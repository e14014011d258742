/*
 * Compares 3D transforms with their affine counterparts, exactly where the transform is flat and
 * approximately where perspective or an edge-on turn leaves no exact match. A separate table test
 * checks named timing curves at a single time each, against a lower and an upper bound.
 */
#include "platform/ui/CAMediaTimingFunction.h"
#include "platform/ui/CATransform3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora;

namespace {

void expectNear(const CGAffineTransform& a, const CGAffineTransform& b)
{
    EXPECT_NEAR(a.a, b.a, 1e-9);
    EXPECT_NEAR(a.b, b.b, 1e-9);
    EXPECT_NEAR(a.c, b.c, 1e-9);
    EXPECT_NEAR(a.d, b.d, 1e-9);
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
}

TEST(Transform3D, FlatTransformsAgreeWithAffineOnes)
{
    // Scaling unevenly and then turning gives a different result from the reverse order, so the
    // affine side below must be built in the same order.
    auto t = CATransform3DConcat(CATransform3DMakeScale(2, 3, 1), CATransform3DMakeRotation(0.7, 0, 0, 1));
    t = CATransform3DTranslate(t, 5, 6, 0);
    auto affine = CGAffineTransformTranslate(
        CGAffineTransformMakeScale(2, 3).concat(CGAffineTransformMakeRotation(0.7)), 5, 6);
    EXPECT_TRUE(CATransform3DIsAffine(t));
    expectNear(CATransform3DGetAffineTransform(t), affine);
    expectNear(CATransform3DFitAffine(t, {10, 10}), affine);
    EXPECT_EQ(CATransform3DMakeAffineTransform(affine), CATransform3DMakeAffineTransform(CATransform3DGetAffineTransform(t)));
    EXPECT_EQ(CATransform3DMakeRotation(1, 0, 0, 0), CATransform3DIdentity);  // no axis, no turn
}

TEST(Transform3D, PerspectiveMakesTheFarEdgeShorter)
{
    CATransform3D eye;
    // The eye is 500 points away, and this is concatenated after the turn so that the division
    // uses the turned depth. Corners at x = ±50 end up about 35 points nearer or farther, which
    // makes their heights about 53.8 and 46.7 instead of 50.
    eye.m34 = -1.0 / 500;
    auto t = CATransform3DConcat(CATransform3DMakeRotation(M_PI / 4, 0, 1, 0), eye);
    EXPECT_FALSE(CATransform3DIsAffine(t));
    const CGPoint leftTop = t.project({-50, -50}), rightTop = t.project({50, -50});
    EXPECT_NE(std::fabs(leftTop.y), std::fabs(rightTop.y));  // a trapezoid
    const CGAffineTransform fit = CATransform3DFitAffine(t, {100, 100});
    EXPECT_NEAR(fit.a, std::cos(M_PI / 4), 0.05);  // about as narrow as the turn makes it
    EXPECT_NEAR(fit.d, 1, 0.05);
}

TEST(Transform3D, EdgeOnCollapsesToALine)
{
    // cos(π/2) is not exactly zero in floating point, hence the tolerance. The turn is about the
    // vertical axis, so the height keeps its scale of 1.
    auto fit = CATransform3DFitAffine(CATransform3DMakeRotation(M_PI / 2, 0, 1, 0), {100, 40});
    EXPECT_NEAR(fit.a, 0, 1e-9);
    EXPECT_NEAR(fit.d, 1, 1e-9);
}

TEST(TimingFunction, NamedCurves)
{
    struct Case {
        const char* name;
        double at, low, high;
    };
    // Linear and the symmetric ease-in-ease-out have exact values here, so their bounds are tight;
    // the other curves get a band 0.1 wide. An unknown name must still return a function, and it
    // behaves as linear.
    const Case cases[] = {
        {kCAMediaTimingFunctionLinear, 0.3, 0.3 - 1e-6, 0.3 + 1e-6},
        {kCAMediaTimingFunctionEaseIn, 0.5, 0.25, 0.35},
        {kCAMediaTimingFunctionEaseOut, 0.5, 0.65, 0.75},
        {kCAMediaTimingFunctionEaseInEaseOut, 0.5, 0.5 - 1e-6, 0.5 + 1e-6},
        {kCAMediaTimingFunctionDefault, 0.5, 0.75, 0.85},
        {"nonsense", 0.3, 0.3 - 1e-6, 0.3 + 1e-6},
        {kCAMediaTimingFunctionEaseIn, 1.7, 1 - 1e-6, 1 + 1e-6},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = CAMediaTimingFunction::functionWithName(c.name);
        EXPECT_GE(f->evaluate(c.at), c.low);
        EXPECT_LE(f->evaluate(c.at), c.high);
        EXPECT_NEAR(f->evaluate(0), 0, 1e-9);
    }
}

} // namespace
