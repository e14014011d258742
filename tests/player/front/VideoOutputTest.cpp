#include "player/engine/DecodedFrame.h"
#include "player/front/LMPlayerView.h"
#include "tests/player/front/FrontTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace lumora::test {
namespace {

// A picture of one colour, drawn through the view the way the engine draws.
struct SolidPicture {
    std::vector<uint8_t> y, u, v;
    DecodedFrame frame{};

    SolidPicture(int width, int height, uint8_t Y, uint8_t U, uint8_t V)
        : y(size_t(width) * height, Y), u(size_t(width / 2) * (height / 2), U), v(u.size(), V)
    {
        frame.size = width;
        frame.height = height;
        frame.y = y.data();
        frame.u = u.data();
        frame.v = v.data();
    }
};

void expectNear(Rgb actual, Rgb expected)
{
    EXPECT_NEAR(actual.r, expected.r, 3);
    EXPECT_NEAR(actual.g, expected.g, 3);
    EXPECT_NEAR(actual.b, expected.b, 3);
}

// Each test runs on both ways of drawing: the CPU conversion the views take here (the machine's
// GL renders in software) and GL, skipped where none can be set up.
class VideoOutputDrawing : public testing::TestWithParam<VideoOutput::Drawing> {
protected:
    std::shared_ptr<LMPlayerView> makeView(double width, double height)
    {
        auto view = LMPlayerView::create(CGRectMake(0, 0, width, height), GetParam());
        if (!view && GetParam() == VideoOutput::Drawing::gles)
            ADD_FAILURE() << "no GL here";
        return view;
    }
};

TEST_P(VideoOutputDrawing, ConvertsFullRangeYuvToRgb)
{
    auto view = makeView(32, 24);
    ASSERT_TRUE(view);
    SolidPicture picture(64, 48, 128, 128, 200);
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    // r = y + 1.402 v, g = y - 0.344 u - 0.714 v, b = y + 1.772 u, with u and v centred on 0.5.
    expectNear(pixelAt(*view, 0.5, 0.5), {229, 76, 128});
    EXPECT_EQ(view->getGlRenderFinishedStatue(), 1);
}

struct FitCase {
    int width, height;
    double blackX, blackY; // a point that stays black (-1: the picture covers the view)
    bool fillsView = false;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << (c.fillsView ? " filling" : "");
}

class VideoOutputFit : public testing::TestWithParam<std::tuple<VideoOutput::Drawing, FitCase>> {};

// The view is 320x240 points; the picture keeps its aspect ratio, centred.
TEST_P(VideoOutputFit, FitsThePictureInsideTheView)
{
    const auto [drawing, c] = GetParam();
    auto view = LMPlayerView::create(CGRectMake(0, 0, 320, 240), drawing);
    ASSERT_TRUE(view);
    view->setFillsView(c.fillsView);
    SolidPicture picture(c.width, c.height, 255, 128, 128);
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    expectNear(pixelAt(*view, 0.5, 0.5), {255, 255, 255});
    expectNear(pixelAt(*view, 0.02, 0.02), c.blackX < 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    expectNear(pixelAt(*view, 0.98, 0.98), c.blackX < 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
    if (c.blackX >= 0) {
        expectNear(pixelAt(*view, c.blackX, c.blackY), {0, 0, 0});
        expectNear(pixelAt(*view, 1 - c.blackX, 1 - c.blackY), {0, 0, 0});
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoOutputFit,
                         testing::Combine(testing::Values(VideoOutput::Drawing::automatic, VideoOutput::Drawing::gles),
                                          testing::Values(FitCase{640, 480, -1, -1},   // same shape: fills
                                                          FitCase{320, 480, 0.2, 0.5}, // tall: bars left and right
                                                          FitCase{640, 240, 0.5, 0.2}, // wide: bars above and below
                                                          FitCase{321, 241, -1, -1},   // odd sizes: chroma at the halves
                                                          FitCase{1280, 240, -1, -1, true}, // covering: cut at the sides
                                                          FitCase{320, 960, -1, -1, true})), // covering: cut above and below
                         [](const auto& info) {
                             const FitCase& c = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) == VideoOutput::Drawing::gles ? "gles_" : "cpu_") +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fillsView ? "_covering" : "");
                         });

// A covering picture shows its middle: the left and right quarters of a 4:1 picture are cut off.
TEST_P(VideoOutputDrawing, ACoveringPictureShowsItsMiddle)
{
    auto view = makeView(320, 240);
    ASSERT_TRUE(view);
    view->setFillsView(true);
    SolidPicture picture(1280, 240, 255, 128, 128);
    std::fill(picture.y.begin(), picture.y.end(), 0);
    for (int row = 0; row < 240; ++row) // white only in the middle half
        std::fill_n(picture.y.begin() + row * 1280 + 320, 640, 255);
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    expectNear(pixelAt(*view, 0.02, 0.5), {255, 255, 255});
    expectNear(pixelAt(*view, 0.98, 0.5), {255, 255, 255});
}

TEST_P(VideoOutputDrawing, KeepsTheFirstFitWhenThePictureSizeChanges)
{
    auto view = makeView(320, 240);
    ASSERT_TRUE(view);
    SolidPicture first(640, 480, 255, 128, 128), taller(320, 480, 255, 128, 128);
    LMPlayerView::drawPicture(view.get(), &first.frame);
    LMPlayerView::drawPicture(view.get(), &taller.frame);
    expectNear(pixelAt(*view, 0.1, 0.5), {255, 255, 255});
}

// The scheduler hands the current picture over at every render tick: only a new one redraws.
TEST_P(VideoOutputDrawing, OnlyANewPictureAsksForARedraw)
{
    auto view = makeView(32, 24);
    ASSERT_TRUE(view);
    SolidPicture picture(64, 48, 128, 128, 128);
    view->didDisplay();
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    EXPECT_TRUE(view->needsDisplay());
    view->didDisplay();
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    EXPECT_FALSE(view->needsDisplay());
    picture.frame.pts = 40;
    LMPlayerView::drawPicture(view.get(), &picture.frame);
    EXPECT_TRUE(view->needsDisplay());
}

INSTANTIATE_TEST_SUITE_P(Drawings, VideoOutputDrawing,
                         testing::Values(VideoOutput::Drawing::automatic, VideoOutput::Drawing::gles),
                         [](const auto& info) { return info.param == VideoOutput::Drawing::gles ? "gles" : "cpu"; });

} // namespace
} // namespace lumora::test
