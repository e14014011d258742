#include "shell/ui/Addition.h"
#include "shell/ui/ExtendView.h"
#include "shell/ui/ScreenShot.h"
#include "shell/ui/UIImageScale.h"
#include "shell/ui/UIViewControllerLoad.h"
#include "shell/ui/replace.h"

#include "platform/foundation/Log.h"
#include "tests/shell/ui/HomeOnlyShell.h"
#include "tests/shell/ui/TestImages.h"

#include <gtest/gtest.h>

namespace {

using lumora::CGRectMake;
using lumora::UIColor;

TEST(Addition, ColorWithHexString)
{
    // Surrounding whitespace goes first, then a 0x and a # if present, and exactly six characters
    // must remain. "#FFF" leaves three and "FF88001" has seven, so both give the clear colour.
    const std::pair<const char*, UIColor> cases[] = {
        {" #ff8800 ", UIColor::rgb255(255, 136, 0)},
        {"0XFF8800", UIColor::rgb255(255, 136, 0)},
        {"\n0x#00ff7F\t", UIColor::rgb255(0, 255, 127)},
        {"1G0000", UIColor::rgb255(1, 0, 0)}, // read up to the first non-digit, as a scanner does
        {"#FFF", UIColor::clearColor()},
        {"FF88001", UIColor::clearColor()},
        {"#FF88", UIColor::clearColor()},
        {"", UIColor::clearColor()}};
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(Addition::colorWithHexString(text), colour) << text;
}

TEST(replace, TextHelpers)
{
    // Each </br> becomes two spaces, so two in a row give four. Other spellings such as <br> are
    // left alone.
    EXPECT_EQ(replace::replaceSpaceWithBR("一</br>二</br>三"), "一  二  三");
    EXPECT_EQ(replace::replaceSpaceWithBR("</br></br>"), "    ");
    EXPECT_EQ(replace::replaceSpaceWithBR("<br> as is"), "<br> as is");
    EXPECT_TRUE(replace::containString("直播间", "播"));
    EXPECT_FALSE(replace::containString("直播间", "台"));
    // An empty search text counts as not contained, unlike with std::string::find.
    EXPECT_FALSE(replace::containString("abc", ""));
    EXPECT_EQ(replace::trimmedWhitespaceAndNewlineString(" \n\t你好 世界\r\n"), "你好 世界");
}

TEST(ExtendView, ControllerOfTheNearestEnclosingView)
{
    auto controller = std::make_shared<lumora::UIViewController>();
    const auto root = controller->view();
    auto middle = std::make_shared<lumora::UIView>();
    auto leaf = std::make_shared<lumora::UIView>();
    root->addSubview(middle);
    middle->addSubview(leaf);
    // The search climbs from the superview: leaf passes middle, which has no controller, and finds
    // the one that owns root.
    EXPECT_EQ(ExtendView::viewController(*leaf), controller.get());
    EXPECT_EQ(ExtendView::viewController(*middle), controller.get());
    EXPECT_EQ(ExtendView::viewController(*root), nullptr); // its own controller is not asked
}

TEST(ScreenShot, FrameSizedPictureMovedDownByTheOffset)
{
    lumora::UIView view(CGRectMake(30, 40, 20, 10));
    view.setBackgroundColor(UIColor::blueColor());
    const auto whole = ScreenShot::screenshot(view);
    ASSERT_TRUE(whole);
    // The view's origin (30, 40) plays no part: the picture is as large as the view and starts at
    // its corner.
    EXPECT_EQ(whole->size(), (lumora::CGSize{20, 10}));
    EXPECT_EQ(whole->pixelAt(0, 0), 0xFF0000FFu);
    const auto lower = ScreenShot::screenshotWithOffset(view, 5);
    ASSERT_TRUE(lower);
    // At two pixels per point an offset of 5 leaves pixel rows 0 to 9 transparent, and the view
    // begins at row 10.
    EXPECT_EQ(lower->pixelAt(0, 9), 0u);
    EXPECT_EQ(lower->pixelAt(0, 10), 0xFF0000FFu);
    // A view without a size has nothing to draw, so the result is null.
    lumora::UIView empty;
    EXPECT_FALSE(ScreenShot::screenshot(empty));
}

TEST(UIImageScale, ScalesToCoverAndKeepsTheTop)
{
    const auto source = twoColourImage(100, 200, 0xFFFF0000u, 100, 0xFF0000FFu); // red over blue
    // The factors are 50 / 100 = 0.5 and 50 / 200 = 0.25. The larger one covers the target, giving
    // 50 by 100, and the lower 50 rows, the blue ones, are cut off.
    const auto square = UIImageScale::imageByScalingAndCroppingForSize({50, 50}, source);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 50);
    EXPECT_EQ(square->pixelAt(25, 1), 0xFFFF0000u);
    EXPECT_EQ(square->pixelAt(25, 48), 0xFFFF0000u); // only the upper half shows

    // The width already fits, so the factor is 1 and the top 50 rows are kept, all of them red.
    const auto wide = UIImageScale::imageByScalingAndCroppingForSize({100, 50}, source);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelAt(50, 48), 0xFFFF0000u);

    const auto same = UIImageScale::imageByScalingAndCroppingForSize({100, 200}, source);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixelAt(50, 150), 0xFF0000FFu);

    // This one ignores the proportions: all 200 rows are squeezed into 4, so both colours remain.
    const auto stretched = UIImageScale::scaleToSize1(*source, {10, 4});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->pixelAt(5, 0), 0xFFFF0000u);
    EXPECT_EQ(stretched->pixelAt(5, 3), 0xFF0000FFu);

    // Captures over both failing calls. A missing source and an empty target size each give null.
    lumora::LogCapture log;
    EXPECT_FALSE(UIImageScale::imageByScalingAndCroppingForSize({50, 50}, nullptr));
    EXPECT_FALSE(UIImageScale::imageByScalingAndCroppingForSize({0, 0}, source));
    EXPECT_TRUE(log.contains("could not scale image"));
}

} // namespace

namespace {

struct OverlayScreen : lumora::UIViewController, UIViewControllerLoad {
    int shown = 0;
    void doSomeThingAfterShown() override { ++shown; }
};

TEST(UIViewControllerLoad, LaysTheScreenOverTheHomeScreenThenTellsIt)
{
    auto screen = std::make_shared<OverlayScreen>();
    // Without a home screen the view is laid nowhere, but the screen is still told that it was
    // shown.
    UIViewControllerLoad::showClassCurrentViewFrom(*screen); // no home screen yet
    EXPECT_FALSE(screen->view()->superview());
    EXPECT_EQ(screen->shown, 1);

    auto home = std::make_shared<lumora::UIView>(CGRectMake(0, 0, 320, 568));
    auto shell = HomeOnlyShell::install(home);
    UIViewControllerLoad::showClassCurrentViewFrom(*screen);
    EXPECT_EQ(screen->view()->superview(), home.get());
    EXPECT_EQ(screen->shown, 2);

    // A controller that does not implement UIViewControllerLoad is laid on top just the same;
    // there is merely nobody to tell.
    lumora::UIViewController plain;
    UIViewControllerLoad::showClassCurrentViewFrom(plain);
    EXPECT_EQ(home->subviews().back(), plain.view());
}

} // namespace
