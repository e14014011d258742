/*
 * Shows progress boxes in a window and moves the run loop's clock by hand to see when they fade,
 * leave the window and tell their delegate. The toast helper schedules the hide as it builds the
 * box, so a test's advances count from that call. The last test checks layout and then the drawn
 * pixels.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;

namespace {

struct HiddenCounter : ProgressHUDDelegate {
    int hidden = 0;
    // Starts as true, so a callback that is not made cannot pass for one made after removal.
    bool hadSuperview = true;
    void hudWasHidden(ProgressHUD* hud) override
    {
        ++hidden;
        hadSuperview = hud->superview() != nullptr;
    }
};

struct HUDFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    HUDFixture()
    {
        window->setBackgroundColor(UIColor::rgb255(255, 249, 241));
        window->makeKeyAndVisible();
    }
    // The standard toast: text-only, details text, margin 10, removed when hidden.
    std::shared_ptr<ProgressHUD> toast(const std::string& text, double after)
    {
        auto hud = ProgressHUD::showHUDAddedTo(*window, true);
        hud->setMode(ProgressHUDModeText);
        hud->setDetailsLabelText(text);
        hud->setMargin(10);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true, after);
        return hud;
    }
};

TEST_F(HUDFixture, DelayedHideFadesThenLeavesAndTellsTheDelegate)
{
    auto counter = std::make_shared<HiddenCounter>();
    // No owning pointer is kept here, so the expiry checked at the end shows that nothing else
    // still holds the box.
    std::weak_ptr<ProgressHUD> weak = toast("网络不给力", 2.0);
    weak.lock()->setDelegate(counter);
    EXPECT_TRUE(uitest::isVisible(*weak.lock()));

    // The delay ends here and the fade starts: the box no longer counts as visible but stays in
    // the window for one more animation.
    RunLoop::main().advance(seconds(2.0));
    ASSERT_FALSE(weak.expired());
    EXPECT_FALSE(uitest::isVisible(*weak.lock()));  // fading out
    EXPECT_EQ(weak.lock()->superview(), window.get());
    RunLoop::main().advance(seconds(ProgressHUD::kAnimationDuration));
    EXPECT_EQ(counter->hidden, 1);
    // The box is out of its superview before the delegate is told.
    EXPECT_FALSE(counter->hadSuperview);
    EXPECT_TRUE(weak.expired());  // nobody keeps it after it left
}

TEST_F(HUDFixture, SeveralToastsHideOnTheirOwnTimersAndAGoneDelegateIsSkipped)
{
    auto first = toast("第一条", 1.0);
    auto second = toast("第二条", 2.0);
    auto counter = std::make_shared<HiddenCounter>();
    second->setDelegate(counter);
    // Drops the last reference the test holds, well before the second hide is due.
    counter.reset();
    // At 1.5 s the first toast (1.0 s and its fade) is gone while the second waits; at 2.5 s both
    // are.
    RunLoop::main().advance(seconds(1.5));
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), window.get());
    RunLoop::main().advance(seconds(1.0));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(ProgressHUD::hideHUDForView(*window, false));
}

TEST_F(HUDFixture, TextOnlyBoxHugsItsTextAtTheOffsetAndDraws)
{
    auto hud = toast("正在载入中，请稍候...", 2.0);
    hud->setYOffset(40);
    window->layoutIfNeeded();
    CGSize text = uitest::findByText(*hud, "正在载入中，请稍候...")->bounds().size;
    // The margin of 10 on both sides adds 20 to each dimension.
    EXPECT_EQ(hud->boxFrame().size, CGSizeMake(text.width + 20, text.height + 20));
    // The window's middle is 480 / 2 = 240, moved down by the offset; one point is left for
    // rounding.
    EXPECT_NEAR(hud->boxFrame().midY(), 240 + 40, 1);
    EXPECT_TRUE(uitest::findOfClass<UIActivityIndicatorView>(*hud)->isHidden());

    RunLoop::main().advance(seconds(0.5));  // faded in
    auto shot = ViewRenderer::render(*window);
    // Three points in from the left edge lies within the margin of 10, so no letter covers the
    // spot.
    CGPoint corner{hud->boxFrame().minX() + 3, hud->boxFrame().midY()};
    // The low byte is blue. The window behind has 241 there, so a value under 0x40 can only come
    // from the box; points are doubled to reach the render's pixels.
    EXPECT_LT(shot->pixelAt(int(corner.x * 2), int(corner.y * 2)) & 0xFF, 0x40u);  // dark box
    shot->writePNG((std::filesystem::temp_directory_path() / "lumora-ui-hud.png").string());
}

} // namespace
