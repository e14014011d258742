/*
 * Puts the guide screen on a real window and checks its three-page layout, its page dots and the
 * way it hands over to the drawer. The fixture builds the delegate, window and guide by hand, and
 * the tests then scroll, drag or tap and read frames, images and shared application state back.
 * The timed part of the exit moves on when a test advances the main run loop, so those steps must
 * stay in order: tap, drawer delay, rest of the fade.
 */
#include "shell/app/GuideViewController.h"

#include "shell/app/LMDrawerController.h"
#include "shell/app/LaunchKeys.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/testing/Touches.h"

#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>


namespace {

using namespace lumora;

// The guide as the first launch shows it: the window's root, the status bar hidden.
class GuideTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The parts are assembled here without finishLaunching, so none of the launch's other
        // work, such as requests or SDK registration, takes part in these tests.
        app = std::make_shared<LumoraAppDelegate>();
        UIApplication::sharedApplication().setDelegate(app);
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        guide = std::make_shared<GuideViewController>();
        UIApplication::sharedApplication().setStatusBarHidden(true);
        app->window->setRootViewController(guide);
        app->window->makeKeyAndVisible();
        // With the key removed, a true value read after the tap can come only from the tap itself.
        UserDefaults::standardUserDefaults().removeObjectForKey(LaunchKeys::everLaunched);
    }
    void TearDown() override { UIApplication::sharedApplication().reset(); }

    // The frames of the three dots, in order.
    std::vector<CGRect> dots() const
    {
        // One vector lets a single comparison cover the three frames, including which dot is the
        // large one.
        return {guide->firstPageImgView->frame(), guide->secondPageImgView->frame(), guide->thirdPageImgView->frame()};
    }

    std::shared_ptr<LumoraAppDelegate> app;
    std::shared_ptr<GuideViewController> guide;
};

TEST_F(GuideTest, ThreePagesSideBySide)
{
    EXPECT_EQ(guide->pageScrollView->frame(), CGRectMake(0, 0, 320, 568));
    // Three pages of 320 points give the width of 960.
    EXPECT_EQ(guide->pageScrollView->contentSize(), CGSizeMake(960, 568));
    EXPECT_TRUE(guide->pageScrollView->isPagingEnabled());
    EXPECT_EQ(guide->guideImgView1->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(guide->guideImgView2->frame(), CGRectMake(320, 0, 320, 568));
    EXPECT_EQ(guide->subView->frame(), CGRectMake(640, 0, 320, 568));
    // A frame is given in the superview's coordinates. subView already carries the third page's
    // offset of 640, so the picture inside it starts at 0.
    EXPECT_EQ(guide->guideImgView3->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(guide->startBtn->frame(), CGRectMake(65, 385, 191, 70));
    EXPECT_EQ(guide->guideImgView1->image(), UIImage::imageNamed("guidepage51.jpg"));
    EXPECT_EQ(guide->guideImgView2->image(), UIImage::imageNamed("guidepage52.jpg"));
    EXPECT_EQ(guide->guideImgView3->image(), UIImage::imageNamed("guidepage53.jpg"));
    // The image comparisons above would also hold between two nulls. This rules that out for the
    // first picture and guards the dereference that follows.
    ASSERT_TRUE(guide->guideImgView1->image());
    EXPECT_EQ(guide->guideImgView1->image()->pixelWidth(), 640);
    // The large and small dots share a centre line: 478 + 28 / 2 and 487 + 10 / 2 are both 492.
    EXPECT_EQ(dots(), (std::vector<CGRect>{CGRectMake(96, 478, 28, 28), CGRectMake(154, 487, 10, 10),
                                           CGRectMake(204, 487, 10, 10)}));
    EXPECT_EQ(guide->firstPageImgView->image(), UIImage::imageNamed(GuideViewController::kCurrentDot));
    keepRender(*app->window, "GuideFirstPage.png");
}

TEST_F(GuideTest, TheDotOfThePageInViewIsLarge)
{
    // The steps run on one guide, so their order matters. With pages 320 wide the switch comes at
    // 160: 170 gives page 1 and 150 gives page 0. An offset of 1000, past the last page at 640,
    // still gives page 2, and at -200 the page stays the 2 that the step before left.
    struct Step {
        CGFloat offset;
        int page;
        std::vector<CGRect> dots;
    } steps[] = {
        {170, 1, {CGRectMake(96, 487, 10, 10), CGRectMake(146, 478, 28, 28), CGRectMake(214, 487, 10, 10)}},
        {150, 0, {CGRectMake(96, 478, 28, 28), CGRectMake(154, 487, 10, 10), CGRectMake(204, 487, 10, 10)}},
        {640, 2, {CGRectMake(96, 487, 10, 10), CGRectMake(146, 487, 10, 10), CGRectMake(196, 478, 28, 28)}},
        {1000, 2, {CGRectMake(96, 487, 10, 10), CGRectMake(146, 487, 10, 10), CGRectMake(196, 478, 28, 28)}},
        {-200, 2, {CGRectMake(96, 487, 10, 10), CGRectMake(146, 487, 10, 10), CGRectMake(196, 478, 28, 28)}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        guide->pageScrollView->setContentOffset(CGPointMake(s.offset, 0));
        EXPECT_EQ(guide->curpage(), s.page);
        EXPECT_EQ(dots(), s.dots);
    }
    EXPECT_EQ(guide->thirdPageImgView->image(), UIImage::imageNamed(GuideViewController::kCurrentDot));
    EXPECT_EQ(guide->firstPageImgView->image(), UIImage::imageNamed(GuideViewController::kOtherDot));

    // A finger dragging the third page back lands on the second.
    guide->pageScrollView->setContentOffset(CGPointMake(640, 0));
    // The finger moves 220 points to the right, taking the offset from 640 to about 420. That is
    // nearer to 320 than to 640, so paging settles on the second page.
    uitest::drag(*app->window, CGPointMake(40, 200), CGPointMake(260, 200));
    EXPECT_EQ(guide->pageScrollView->contentOffset().x, 320);
    EXPECT_EQ(guide->curpage(), 1);
}

TEST_F(GuideTest, StartFadesTheGuideOutAndHandsTheWindowToTheDrawer)
{
    // The start button lies on the third page, which must be in view for the tap to reach it.
    guide->pageScrollView->setContentOffset(CGPointMake(640, 0));
    keepRender(*app->window, "GuideLastPage.png");
    uitest::tap(*guide->startBtn);

    // The flag is stored at the tap, before the fade has run, and the view's alpha already reads
    // its final 0 although the fade still takes time.
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(LaunchKeys::everLaunched));
    EXPECT_FALSE(guide->startBtn->isEnabled());
    EXPECT_EQ(guide->view()->alpha(), 0);
    EXPECT_FALSE(guide->mmDrawerController());

    // A second tap while the guide fades does nothing.
    UserDefaults::standardUserDefaults().setBool(false, LaunchKeys::everLaunched);
    // The flag was set back to false just before, so a second run of the tap's action would show
    // as true.
    uitest::tap(*guide->startBtn);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(LaunchKeys::everLaunched));

    RunLoop::main().advance(seconds(GuideViewController::kDrawerDelay));
    auto drawer = guide->mmDrawerController();
    ASSERT_TRUE(drawer);
    // After the delay the drawer exists, yet the guide remains the window's root and the status
    // bar stays hidden until the fade is over.
    EXPECT_EQ(app->window->rootViewController(), guide);
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());

    // Both advances together make kFadeDuration since the tap, the moment at which the root
    // changes.
    RunLoop::main().advance(seconds(GuideViewController::kFadeDuration - GuideViewController::kDrawerDelay));
    EXPECT_EQ(app->window->rootViewController(), drawer);
    EXPECT_EQ(app->rootDrawer(), drawer.get());
    // The guide has let go of the drawer by now. The local pointer taken earlier is what the
    // comparisons above rely on.
    EXPECT_FALSE(guide->mmDrawerController());
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(guide->startBtn->isEnabled());
    EXPECT_EQ(guide->view()->superview(), nullptr);
}

} // namespace
