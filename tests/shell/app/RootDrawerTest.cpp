#include "shell/app/DrawerVisualStateManager.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LMNavigationController.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "shell/ui/RootViewController.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class RootDrawer : public testing::Test {
protected:
    void SetUp() override
    {
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        drawer = app->createMMDrawerController();
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
        RunLoop::main().runPending();
    }
    LMNavigationController& navigation()
    {
        return dynamic_cast<LMNavigationController&>(*drawer->centerViewController());
    }

    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
    std::shared_ptr<LMDrawerController> drawer;
};

} // namespace

TEST_F(RootDrawer, IsBuiltAroundTheKeptHomeScreenWithoutABar)
{
    EXPECT_EQ(navigation().viewControllers().front(), app->valueForKey("lumoraViewController"));
    EXPECT_TRUE(navigation().isNavigationBarHidden());
    EXPECT_EQ(drawer->maximumLeftDrawerWidth(), 180);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 14u);
    EXPECT_EQ(drawer->closeDrawerGestureModeMask(), 126u);
    EXPECT_EQ(drawer->rightDrawerViewController(), nullptr);
    EXPECT_EQ(app->rootDrawer(), drawer.get());
}

TEST_F(RootDrawer, OpenMenuDarkensTheHomeScreen)
{
    drawer->openDrawerSide(DrawerSide::Left, false);
    ASSERT_NE(drawer->centerOverView(), nullptr);
    EXPECT_DOUBLE_EQ(drawer->centerOverView()->alpha(), 0.5);
    EXPECT_TRUE(ViewRenderer::renderToPNG(*app->window, (AppFolders::home() / "drawer.png").string()));
    drawer->closeDrawerAnimated(false);
    EXPECT_DOUBLE_EQ(drawer->centerOverView()->alpha(), 0);
}

TEST_F(RootDrawer, TheHomeScreensTitleBarButtonOpensTheMenu)
{
    auto home = std::dynamic_pointer_cast<RootViewController>(app->valueForKey("lumoraViewController"));
    ASSERT_TRUE(home);
    uitest::tap(*home->backBtn);
    RunLoop::main().advance(seconds(1));
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
    EXPECT_DOUBLE_EQ(drawer->openFraction(), 1);
}

TEST_F(RootDrawer, APushedScreenTurnsTheOpenGestureOffUntilTheRootIsBack)
{
    navigation().pushViewController(std::make_shared<UIViewController>(), false);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 0u);
    navigation().pushViewController(std::make_shared<UIViewController>(), false);
    navigation().popViewControllerAnimated(false);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 0u);
    navigation().popViewControllerAnimated(false);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 14u);
}

// The left menu moves with parallax while the centre darkens, for the fractions of a movement.
TEST(RootDrawerVisualState, LeftSideDarkensTheCentreAndSlidesTheMenuAtHalfSpeed)
{
    auto center = std::make_shared<UIViewController>();
    auto menu = std::make_shared<UIViewController>();
    auto menuDrawer = std::make_shared<LMDrawerController>(center, menu);
    menuDrawer->setMaximumLeftDrawerWidth(180);
    auto block = DrawerVisualStateManager::sharedManager().drawerVisualStateBlockForDrawerSide(DrawerSide::Left);

    struct Case {
        double fraction;
        double alpha;
        CGAffineTransform transform;
    };
    const Case cases[] = {
        {0, 0, CGAffineTransformMakeTranslation(-90, 0)},
        {0.5, 0.25, CGAffineTransformMakeTranslation(-45, 0)},
        {1, 0.5, CGAffineTransformIdentity},
        // Over-opened: stretched by the fraction, then moved by a half of the excess width.
        {1.2, 0.6, CGAffineTransformTranslate(CGAffineTransformMakeScale(1.2, 1), 18, 0)},
    };
    for (const auto& c : cases) {
        block(*menuDrawer, DrawerSide::Left, c.fraction);
        ASSERT_NE(menuDrawer->centerOverView(), nullptr);
        EXPECT_DOUBLE_EQ(menuDrawer->centerOverView()->alpha(), c.alpha) << c.fraction;
        const CGAffineTransform t = menu->view()->transform();
        EXPECT_NEAR(t.a, c.transform.a, 1e-9) << c.fraction;
        EXPECT_NEAR(t.tx, c.transform.tx, 1e-9) << c.fraction;
        EXPECT_EQ(t.d, 1) << c.fraction;
    }
    EXPECT_EQ(menuDrawer->centerOverView()->superview(), center->view().get());
}
