/*
 * Checks the drawer around the home screen, first as the app delegate builds it and then through
 * the visual-state blocks alone. The fixture tests show the drawer in a key window, so opening,
 * tapping and pushing act on a complete screen. The later tests hand a block a fraction directly
 * and read back the transform and alpha it leaves, without waiting for an animation. Those blocks
 * come from a shared manager whose animation type outlives a single test, so code that changes the
 * type has to restore it.
 */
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

// Builds a new delegate, window and drawer for each test, so a pushed screen or an open menu can't
// leak into the next one.
class RootDrawer : public testing::Test {
protected:
    void SetUp() override
    {
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        drawer = app->createMMDrawerController();
        app->window->setRootViewController(drawer);
        app->window->makeKeyAndVisible();
        // Work queued while the window came up is run here, so the test bodies start from a
        // settled screen.
        RunLoop::main().runPending();
    }
    LMNavigationController& navigation()
    {
        // The cast is to a reference, so a centre of another class throws std::bad_cast and fails
        // the test at once.
        return dynamic_cast<LMNavigationController&>(*drawer->centerViewController());
    }

    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
    std::shared_ptr<LMDrawerController> drawer;
};

void expectTransform(const CGAffineTransform& shown, const CGAffineTransform& expected)
{
    // Paired as shown and expected, so one loop covers all six numbers. The tolerance is needed
    // because products such as 1.2 x 18 are not exact in binary floating point.
    const double fields[][2] = {{shown.a, expected.a}, {shown.b, expected.b},   {shown.c, expected.c},
                                {shown.d, expected.d}, {shown.tx, expected.tx}, {shown.ty, expected.ty}};
    for (const auto& field : fields)
        EXPECT_NEAR(field[0], field[1], 1e-9);
}

} // namespace

TEST_F(RootDrawer, IsBuiltAroundTheKeptHomeScreenWithoutABar)
{
    // Compares pointers: the bottom of the navigation stack must be the very object kept under the
    // key, not a second home screen.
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
    // An ASSERT, because the next line dereferences the overlay. After closing, the overlay is
    // still there and merely has alpha 0.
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
    // The tap starts an animated opening, so the clock has to run before the fraction can be
    // expected to be exactly 1.
    RunLoop::main().advance(seconds(1));
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
    EXPECT_DOUBLE_EQ(drawer->openFraction(), 1);
}

TEST_F(RootDrawer, APushedScreenTurnsTheOpenGestureOffUntilTheRootIsBack)
{
    navigation().pushViewController(std::make_shared<UIViewController>(), false);
    EXPECT_EQ(drawer->openDrawerGestureModeMask(), 0u);
    // With two screens pushed, the first pop still leaves one above the root, so the mask must
    // stay 0. Only the second pop reaches the root and brings 14 back. A version that restored the
    // mask on any pop would fail in between.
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
    // The menu is 180 wide: closed it sits 90 to the left and comes in at half the speed.
    const Case cases[] = {
        {0, 0, {1, 0, 0, 1, -90, 0}},
        {0.5, 0.25, {1, 0, 0, 1, -45, 0}},
        {1, 0.5, {1, 0, 0, 1, 0, 0}},
        // Over-opened by a fifth: 1.2 wide, shifted by 0.2 x 180 / 2 = 18 before the stretch.
        {1.2, 0.6, {1.2, 0, 0, 1, 21.6, 0}},
    };
    // Up to fraction 1 the shift is 90 x (fraction - 1), so 0.5 gives -45, and alpha is half the
    // fraction. Past 1 the 18-point shift is itself stretched: 18 x 1.2 = 21.6. The cases share
    // one drawer, so each call must overwrite what the previous one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        block(*menuDrawer, DrawerSide::Left, c.fraction);
        ASSERT_NE(menuDrawer->centerOverView(), nullptr);
        EXPECT_DOUBLE_EQ(menuDrawer->centerOverView()->alpha(), c.alpha);
        expectTransform(menu->view()->transform(), c.transform);
    }
    // The overlay belongs to the centre's own view, so it darkens the centre and not the menu.
    EXPECT_EQ(menuDrawer->centerOverView()->superview(), center->view().get());
}

namespace {

// A drawer with 180-point panels on both sides, moved by the block of a visual-state type.
struct TypedDrawer {
    std::shared_ptr<UIViewController> center = std::make_shared<UIViewController>();
    std::shared_ptr<UIViewController> left = std::make_shared<UIViewController>();
    std::shared_ptr<UIViewController> right = std::make_shared<UIViewController>();
    std::shared_ptr<LMDrawerController> drawer = std::make_shared<LMDrawerController>(center, left, right);

    TypedDrawer(int type, DrawerSide side, double fraction)
    {
        drawer->setMaximumLeftDrawerWidth(180);
        drawer->setMaximumRightDrawerWidth(180);
        drawer->openDrawerSide(side, false); // lays the panel out at its width
        auto& manager = DrawerVisualStateManager::sharedManager();
        // The type is swapped in only while the block is fetched and run, then put back, because
        // the manager is shared. The left side's block is used even for a right panel: the side
        // passed to the call decides which panel moves, so one setting serves both sides.
        const int kept = std::exchange(manager.leftDrawerAnimationType, type);
        manager.drawerVisualStateBlockForDrawerSide(DrawerSide::Left)(*drawer, side, fraction);
        manager.leftDrawerAnimationType = kept;
    }
    UIView& panel(DrawerSide side) { return *(side == DrawerSide::Left ? left : right)->view(); }
};

} // namespace

TEST(RootDrawerVisualState, EachTypeMovesThePanelOfItsSide)
{
    // Slide gives -180 + 180 x 0.5 = -90. Slide and scale runs from 0.9 to 1 while the shift
    // shrinks from 50 to 0, so halfway is 0.95 and 25, with alpha equal to the fraction. On the
    // right side the shifts change sign and the scales do not.
    struct Case {
        int type;
        DrawerSide side;
        double fraction, scale, shift, alpha;
    } cases[] = {
        {1, DrawerSide::Left, 0.5, 1, -90, 1},      // slide: the panel's edge on the centre's
        {2, DrawerSide::Left, 0, 0.9, 50, 0},       // slide and scale: from 90 %, 50 away, unseen
        {2, DrawerSide::Left, 0.5, 0.95, 25, 0.5},
        {2, DrawerSide::Right, 0, 0.9, -50, 0},
        {4, DrawerSide::Right, 0, 1, 90, 1},        // parallax from the right
        {4, DrawerSide::Right, 0.5, 1, 45, 1},
        {4, DrawerSide::Right, 1.2, 1.2, -21.6, 1},
        {9, DrawerSide::Left, 0.5, 1, 0, 1},        // the default: still until over-opened
        {9, DrawerSide::Left, 1.2, 1.2, 21.6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.fraction);
        TypedDrawer typed(c.type, c.side, c.fraction);
        // In this matrix m11 is the horizontal scale and m41 the horizontal shift, which is all
        // these types are checked for besides alpha.
        const CATransform3D t = typed.panel(c.side).layer().transform();
        EXPECT_NEAR(t.m11, c.scale, 1e-9);
        EXPECT_NEAR(t.m41, c.shift, 1e-9);
        EXPECT_DOUBLE_EQ(typed.panel(c.side).alpha(), c.alpha);
    }
}

// The swinging door keeps its hinge, the edge next to the centre, on the centre's edge.
TEST(RootDrawerVisualState, TheSwingingDoorTurnsOnTheCentresEdge)
{
    for (DrawerSide side : {DrawerSide::Left, DrawerSide::Right}) {
        const double direction = side == DrawerSide::Left ? 1 : -1;
        for (double p : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << "side " << int(side) << " at " << p);
            TypedDrawer typed(3, side, p);
            // Positions are measured from the middle of the panel at rest. For the left panel the
            // hinge starts at +90 and must land at -90 when closed, 0 halfway and +90 when open;
            // the right panel mirrors this.
            const CATransform3D t = typed.panel(side).layer().transform();
            // The hinge, 90 points from the panel's middle, where the transform takes it.
            const double hinge = direction * 90;
            // The door is turned in perspective, so the transformed x must be divided by the w
            // component. The hinge has y and z of 0, which leaves just the first and fourth rows
            // of the matrix in the sum.
            const double shown = (hinge * t.m11 + t.m41) / (hinge * t.m14 + t.m44);
            EXPECT_NEAR(shown, direction * (180 * p - 90), 1e-6);
        }
    }
}
