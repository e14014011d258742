#include "platform/ui/CircularProgressView.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace lumora;

TEST(CircularProgressView, ProgressAndThicknessStayInRange)
{
    const std::pair<double, double> cases[] = {{0.4, 0.4}, {-1, 0}, {2, 1}, {NAN, 0}, {1, 1}};
    CircularProgressView view(CGRectMake(0, 0, 40, 40));
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        view.setProgress(given);
        EXPECT_EQ(view.progress(), kept);
        view.setThicknessRatio(given);
        EXPECT_EQ(view.thicknessRatio(), kept);
    }
}

// Pixels at scale 1 of a 100 x 100 ring, thickness a quarter of the radius (12.5 pt).
TEST(CircularProgressView, FillsClockwiseFromTheTopWithTheGradient)
{
    CircularProgressView view(CGRectMake(0, 0, 100, 100));
    view.setThicknessRatio(0.25);
    view.setGradientColors(UIColor::redColor(), UIColor::blueColor());

    view.setProgress(0);
    EXPECT_EQ(ViewRenderer::render(view, 1)->pixelAt(60, 5), 0u);

    view.setProgress(0.3);
    auto shot = ViewRenderer::render(view, 1);
    const uint32_t nearTop = shot->pixelAt(60, 5);
    EXPECT_EQ(nearTop >> 24, 0xFFu);
    EXPECT_GT((nearTop >> 16) & 0xFF, nearTop & 0xFF); // red at the top
    EXPECT_EQ(shot->pixelAt(95, 50) >> 24, 0xFFu);     // three o'clock is inside 30 %
    EXPECT_EQ(shot->pixelAt(5, 50), 0u);               // nine o'clock is not
    EXPECT_EQ(shot->pixelAt(50, 50), 0u);              // the middle stays empty

    view.setProgress(1);
    const uint32_t nearBottom = ViewRenderer::render(view, 1)->pixelAt(50, 95);
    EXPECT_GT(nearBottom & 0xFF, (nearBottom >> 16) & 0xFF); // blue at the bottom
}

} // namespace
