/*
 * Exercises a drawer controller that slides its centre panel aside to show a left or right panel,
 * by calls and by finger. The fixture puts three logging panels in a 320 by 568 window and gathers
 * appearance calls in one log and the reported opening fractions in another list. Tests start a
 * movement, advance the main run loop by hand, then compare both lists with the panel positions.
 * Later tests send drags through the window to see which gestures may open or close a drawer, and
 * when a scroll view keeps the drag for itself.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/AppearanceLog.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

using Panel = uitest::AppearanceLog;

using Log = std::vector<std::string>;

struct DrawerFixture : testing::Test {
    // Declared ahead of the panels because their initializers call make(), which uses this list;
    // members are built in order of declaration.
    Log log;
    std::vector<double> fractions;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<Panel> center = make("center");
    std::shared_ptr<Panel> left = make("left");
    std::shared_ptr<Panel> right = make("right");
    std::shared_ptr<DrawerController> drawer = std::make_shared<DrawerController>(center, left, right);

    void SetUp() override
    {
        // Only the left width is set. The right drawer keeps its default, which the tests below
        // see as 280.
        drawer->setMaximumLeftDrawerWidth(180);
        drawer->setDrawerVisualStateBlock([this](DrawerController&, DrawerSide side, double p) {
            // Right-hand fractions are stored negated, so a single number tells side and distance:
            // 1 is the left drawer fully open, -1 the right.
            fractions.push_back(side == DrawerSide::Left ? p : -p);
        });
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        // Forgets the centre's own first appearance, so tests start from an empty log.
        log.clear();
    }
    std::shared_ptr<Panel> make(const char* name) { return std::make_shared<Panel>(name, log); }
    Log take() { return std::exchange(log, {}); }
    // Measured in window coordinates, so it counts any shift of the views around the centre, not
    // just its own frame: 0 when closed, 180 with the left drawer open, -280 with the right.
    CGFloat centerX() const { return center->view()->convertRectToView(center->view()->bounds(), nullptr).origin.x; }
};

TEST_F(DrawerFixture, OpensAndClosesOnTheClockWithTheDrawersAppearanceCalls)
{
    int opened = 0;
    // Adding the flag counts only calls that report a finished movement; an interrupted one would
    // add 0.
    drawer->openDrawerSide(DrawerSide::Left, true, [&](bool finished) { opened += finished; });
    EXPECT_EQ(take(), Log{"left.willAppear"});
    // The side counts as open from the start of the movement, long before the drawer is fully out.
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
    EXPECT_EQ(left->view()->superview(), drawer->view().get());

    RunLoop::main().advance(seconds(0.1));  // 180 pt at 840 pt/s take about 0.21 s
    EXPECT_GT(drawer->visibleLeftDrawerWidth(), 0);
    EXPECT_LT(drawer->visibleLeftDrawerWidth(), 180);
    EXPECT_EQ(opened, 0);
    RunLoop::main().advance(seconds(0.2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(take(), Log{"left.didAppear"});
    EXPECT_DOUBLE_EQ(drawer->visibleLeftDrawerWidth(), 180);
    EXPECT_DOUBLE_EQ(centerX(), 180);
    EXPECT_EQ(left->view()->frame(), CGRectMake(0, 0, 180, 568));

    // Every step reported a growing fraction, ending at exactly 1.
    ASSERT_GT(fractions.size(), 2u);
    // Sorted means that no step went backwards, though equal neighbours would pass.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1);

    drawer->closeDrawerAnimated(true);
    EXPECT_EQ(take(), Log{"left.willDisappear"});
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(take(), Log{"left.didDisappear"});
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    // A closed drawer's view leaves the hierarchy; it is not just hidden behind the centre.
    EXPECT_EQ(left->view()->superview(), nullptr);
    EXPECT_DOUBLE_EQ(fractions.back(), 0);
    EXPECT_DOUBLE_EQ(centerX(), 0);
}

// Panels change after the drawer is built: the settings open a sub-screen as the right panel
// with no left one, a new panel on the open side shows in the old one's place, and taking the
// open side's panel away closes it.
TEST_F(DrawerFixture, PanelsSetAfterBuildingTakeTheirPlace)
{
    auto settings = make("settings");
    drawer->setLeftDrawerViewController(nullptr);
    drawer->setRightDrawerViewController(settings);
    EXPECT_EQ(settings->parentViewController(), drawer.get());
    EXPECT_EQ(right->parentViewController(), nullptr);
    // As wide as the window, so the centre moves out of sight altogether, to -320.
    drawer->setMaximumRightDrawerWidth(320);
    drawer->openDrawerSide(DrawerSide::Right, false);
    EXPECT_EQ(take(), (Log{"settings.willAppear", "settings.didAppear"}));
    EXPECT_EQ(settings->view()->superview(), drawer->view().get());
    EXPECT_DOUBLE_EQ(centerX(), -320);
    // Starts as true, so a false afterwards proves that the completion was called with a refusal.
    bool leftOpened = true;
    drawer->openDrawerSide(DrawerSide::Left, false, [&](bool finished) { leftOpened = finished; });
    EXPECT_FALSE(leftOpened);
    // The refused request for the missing left panel leaves the right drawer open.
    EXPECT_EQ(drawer->openSide(), DrawerSide::Right);

    auto other = make("other");
    drawer->setRightDrawerViewController(other);
    // Panels swapped on the open side have interleaved calls: both "will" calls come first, then
    // both "did" calls, old panel before new.
    EXPECT_EQ(take(), (Log{"settings.willDisappear", "other.willAppear", "settings.didDisappear", "other.didAppear"}));
    EXPECT_EQ(settings->view()->superview(), nullptr);
    EXPECT_EQ(other->view()->superview(), drawer->view().get());
    EXPECT_EQ(other->view()->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(drawer->openSide(), DrawerSide::Right);
    EXPECT_DOUBLE_EQ(fractions.back(), -1);

    // A panel set on the side that is not open leaves the open drawer alone; the next line is what
    // closes it.
    drawer->setLeftDrawerViewController(left);
    drawer->setRightDrawerViewController(nullptr);
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    EXPECT_DOUBLE_EQ(centerX(), 0);
    EXPECT_EQ(other->view()->superview(), nullptr);
    take();
    drawer->openDrawerSide(DrawerSide::Left, false);
    EXPECT_EQ(left->view()->superview(), drawer->view().get());
    EXPECT_EQ(take(), (Log{"left.willAppear", "left.didAppear"}));
}

TEST_F(DrawerFixture, RightDrawerMovesTheCentreLeftAndOpeningTheOtherSideClosesTheFirst)
{
    drawer->openDrawerSide(DrawerSide::Left, false);
    take();
    drawer->openDrawerSide(DrawerSide::Right, false);
    // Unlike a swap on one side, changing sides finishes the first drawer's disappearance before
    // the second one's appearance begins.
    EXPECT_EQ(take(), (Log{"left.willDisappear", "left.didDisappear", "right.willAppear", "right.didAppear"}));
    EXPECT_DOUBLE_EQ(centerX(), -280);
    EXPECT_DOUBLE_EQ(drawer->visibleRightDrawerWidth(), 280);
    EXPECT_DOUBLE_EQ(drawer->visibleLeftDrawerWidth(), 0);
    // The right drawer lies against the right edge: 320 - 280 gives x = 40.
    EXPECT_EQ(right->view()->frame(), CGRectMake(40, 0, 280, 568));
    EXPECT_EQ(fractions.back(), -1);
}

TEST_F(DrawerFixture, CloseDuringOpeningInterruptsIt)
{
    std::vector<bool> results;
    drawer->openDrawerSide(DrawerSide::Left, true, [&](bool f) { results.push_back(f); });
    RunLoop::main().advance(seconds(0.1));
    drawer->closeDrawerAnimated(true, [&](bool f) { results.push_back(f); });
    // The opening's completion hears false at once, inside the call to close; the closing's own
    // result comes only when its movement ends.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // There is no left.didAppear, because the opening never got to its end.
    EXPECT_EQ(take(), (Log{"left.willAppear", "left.willDisappear", "left.didDisappear"}));
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
}

// Closed from anywhere along its opening (a menu row tapped while the menu still slides in), the
// centre ends exactly in place and takes touches again: nothing of the open drawer stays over it.
TEST_F(DrawerFixture, ClosedFromAnyPointOfItsOpeningTheCentreTakesTouchesAgain)
{
    // All these times are shorter than the opening, 180 / 840 or about 0.21 s, so each close
    // interrupts a movement.
    for (double openedFor : {0.02, 0.05, 0.07, 0.1, 0.13, 0.17, 0.19}) {
        SCOPED_TRACE(openedFor);
        drawer->openDrawerSide(DrawerSide::Left, true);
        RunLoop::main().advance(seconds(openedFor));
        drawer->closeDrawerAnimated(true);
        RunLoop::main().advance(seconds(0.3));
        // Compared exactly, so even a tiny leftover offset from the interrupted movement would
        // fail.
        EXPECT_EQ(centerX(), 0);
        auto reached = window->hitTest(CGPointMake(160, 300), nullptr);
        ASSERT_TRUE(reached);
        // The hit may be the centre's view or something inside it; any view left lying over the
        // centre would fail.
        EXPECT_TRUE(reached == center->view() || reached->isDescendantOfView(center->view().get()));
    }
}

TEST_F(DrawerFixture, ReplacingTheCentreSwapsAppearanceAndClosesTheDrawer)
{
    drawer->openDrawerSide(DrawerSide::Left, false);
    take();
    auto next = make("next");
    bool closed = false;
    drawer->setCenterViewController(next, true, [&](bool f) { closed = f; });
    // The centre panels swap within the call itself, all four calls at once. The animation
    // concerns only the drawer, which has just begun to close and ends after the next advance.
    EXPECT_EQ(take(), (Log{"center.willDisappear", "next.willAppear", "center.didDisappear", "next.didAppear",
                           "left.willDisappear"}));
    EXPECT_EQ(center->parentViewController(), nullptr);
    EXPECT_EQ(center->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(DrawerController::containing(next.get()), drawer.get());
    RunLoop::main().advance(seconds(0.3));
    EXPECT_TRUE(closed);
    EXPECT_EQ(take(), Log{"left.didDisappear"});
    EXPECT_EQ(next->view()->convertRectToView(next->view()->bounds(), nullptr), CGRectMake(0, 0, 320, 568));
}

TEST_F(DrawerFixture, WhileOpenTheCentreTakesNoTouchesAndATapClosesWhenTheMaskAllows)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(20, 100, 100, 100));  // still inside the window when moved aside
    struct Presses {
        int count = 0;
        void press() { ++count; }
    };
    auto presses = std::make_shared<Presses>();
    button->addTarget(presses, &Presses::press, UIControlEventTouchUpInside);
    const int& pressed = presses->count;
    center->view()->addSubview(button);

    drawer->openDrawerSide(DrawerSide::Left, false);
    // Moved aside by 180, the button spans 200 to 300 in the window, so the tap falls where the
    // button shows and still must not press it.
    uitest::tap(*button);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);  // mask 0: taps do not close

    drawer->setCloseDrawerGestureModeMask(DrawerCloseGestureModeTapCenterView);
    // With the mask set, the same tap closes the drawer but is used up by that: the button stays
    // unpressed until the tap after it.
    uitest::tap(*button);
    RunLoop::main().advance(seconds(0.5));
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(drawer->openSide(), DrawerSide::None);
    uitest::tap(*button);
    EXPECT_EQ(pressed, 1);
}

TEST_F(DrawerFixture, MissingDrawerAndNestedScreensAreHandled)
{
    auto plain = std::make_shared<DrawerController>(make("c"), nullptr);
    bool result = true;
    // With no panel on that side, the completion is called with false before the call returns.
    plain->openDrawerSide(DrawerSide::Left, true, [&](bool f) { result = f; });
    EXPECT_FALSE(result);
    EXPECT_EQ(plain->openSide(), DrawerSide::None);
    plain->closeDrawerAnimated(true, [&](bool f) { result = f; });
    // Closing when nothing is open still counts as done and reports true.
    EXPECT_TRUE(result);

    DrawerController onStack(make("c"), make("l"));  // not shared: moves at once, never throws
    onStack.openDrawerSide(DrawerSide::Left, true);
    // No run loop advance comes before this: the drawer is already at its default width.
    EXPECT_DOUBLE_EQ(onStack.visibleLeftDrawerWidth(), 280);

    auto pushed = make("pushed");
    auto nav = std::make_shared<UINavigationController>(make("root"));
    drawer->setCenterViewController(nav);
    nav->pushViewController(pushed, false);
    // The search goes up through the navigation controller, so a pushed screen finds the drawer
    // around it.
    EXPECT_EQ(DrawerController::containing(pushed.get()), drawer.get());
    EXPECT_EQ(DrawerController::containing(left.get()), drawer.get());
    EXPECT_EQ(DrawerController::containing(make("alone").get()), nullptr);
}

TEST_F(DrawerFixture, DestroyedDuringAMovementStopsQuietly)
{
    auto other = std::make_shared<DrawerController>(make("c"), make("l"));
    int calls = 0;
    other->setDrawerVisualStateBlock([&](DrawerController&, DrawerSide, double) { ++calls; });
    other->openDrawerSide(DrawerSide::Left, true);
    // Drops the test's only pointer while the movement is still under way.
    other.reset();
    RunLoop::main().advance(seconds(1));
    // Zero also shows that opening with animation reports no fraction inside the call itself, only
    // on later steps.
    EXPECT_EQ(calls, 0);
}

TEST_F(DrawerFixture, APanMovesTheCentreWithTheFingerAndSettlesByDistanceOrFlick)
{
    struct Case {
        const char* name;
        unsigned openMask, closeMask;
        DrawerSide startOpen;
        CGPoint from, to;
        double step;
        DrawerSide endOpen;
    };
    // Inside this test, center names a gesture mask and hides the fixture's panel of the same
    // name.
    const unsigned center = DrawerOpenGestureModePanningCenterView, bezel = DrawerOpenGestureModeBezelPanningCenterView;
    // A slow drag settles by distance: 120 of 180 points is past half and opens, 60 is not and
    // falls back. The flick covers only 40 but with a far smaller step, and opens. Leftwards, 200
    // of the right drawer's 280 is past half. For closing, 150 points back leave 30 of 180
    // showing, so the drawer shuts. The start point picks the mask that applies: x = 250 is on the
    // centre beside the open drawer, x = 150 on the drawer itself.
    const Case cases[] = {
        {"no mask", 0, 0, DrawerSide::None, {50, 300}, {170, 300}, 0.2, DrawerSide::None},
        {"past half", center, 0, DrawerSide::None, {50, 300}, {170, 300}, 0.2, DrawerSide::Left},
        {"short of half", center, 0, DrawerSide::None, {50, 300}, {110, 300}, 0.2, DrawerSide::None},
        {"flick", center, 0, DrawerSide::None, {50, 300}, {90, 300}, 0.01, DrawerSide::Left},
        {"leftwards", center, 0, DrawerSide::None, {250, 300}, {50, 300}, 0.2, DrawerSide::Right},
        {"up and down", center, 0, DrawerSide::None, {50, 100}, {60, 400}, 0.2, DrawerSide::None},
        {"away from the bezel", bezel, 0, DrawerSide::None, {50, 300}, {170, 300}, 0.2, DrawerSide::None},
        {"from the bezel", bezel, 0, DrawerSide::None, {10, 300}, {130, 300}, 0.2, DrawerSide::Left},
        {"closing", 0, DrawerCloseGestureModePanningCenterView, DrawerSide::Left, {250, 300}, {100, 300}, 0.2,
         DrawerSide::None},
        {"closing not allowed", center, 0, DrawerSide::Left, {250, 300}, {100, 300}, 0.2, DrawerSide::Left},
        {"on the drawer", 0, DrawerCloseGestureModePanningDrawerView, DrawerSide::Left, {150, 300}, {20, 300}, 0.2,
         DrawerSide::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one drawer, so each begins by closing whatever the row before left open.
        drawer->closeDrawerAnimated(false);
        if (c.startOpen != DrawerSide::None)
            drawer->openDrawerSide(c.startOpen, false);
        drawer->setOpenDrawerGestureModeMask(c.openMask);
        drawer->setCloseDrawerGestureModeMask(c.closeMask);
        fractions.clear();
        uitest::drag(*window, c.from, c.to, 4, c.step);
        RunLoop::main().advance(seconds(1));
        EXPECT_EQ(drawer->openSide(), c.endOpen);
        // The fraction here carries no sign: the row that ends with the right drawer open expects
        // 1 as well.
        EXPECT_DOUBLE_EQ(drawer->openFraction(), c.endOpen == DrawerSide::None ? 0 : 1);
    }
}

// A scroller under the finger that moves sideways and can still go the way the finger pulls it
// keeps the pan; at its edge, or when it only moves up and down, the pan opens the drawer.
TEST_F(DrawerFixture, ASidewaysScrollerThatCanFollowThePanKeepsIt)
{
    auto scroller = std::make_shared<UIScrollView>(CGRectMake(0, 100, 320, 200));
    // Paging makes the scroller settle on multiples of 320, so the end of a row can be given as a
    // page number.
    scroller->setPagingEnabled(true);
    center->view()->addSubview(scroller);
    drawer->setOpenDrawerGestureModeMask(DrawerOpenGestureModePanningCenterView);
    struct Case {
        const char* name;
        CGSize content;
        int page;
        CGFloat fromX, toX;
        int endPage;
        DrawerSide endOpen;
    };
    // A content width of 960 is three pages of 320, so the offset runs from 0 to 640. From page 1
    // the finger can pull either way and the scroller takes it. Pulling right on page 0 or left on
    // page 2 has nowhere to scroll, so the drawer opens on that side.
    const Case cases[] = {
        {"back from the second page", {960, 200}, 1, 60, 260, 0, DrawerSide::None},
        {"on from the second page", {960, 200}, 1, 260, 60, 2, DrawerSide::None},
        {"back from the first page", {960, 200}, 0, 60, 260, 0, DrawerSide::Left},
        {"on from the last page", {960, 200}, 2, 260, 60, 2, DrawerSide::Right},
        {"up and down only", {320, 1000}, 0, 60, 260, 0, DrawerSide::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawer->closeDrawerAnimated(false);
        // The size goes first, so that the offset set next falls inside this row's content.
        scroller->setContentSize(c.content);
        scroller->setContentOffset(CGPointMake(320 * c.page, 0));
        // The drag runs at y = 200, within the scroller's 100 to 300, and drifts 4 points down
        // while going 200 sideways, so it still counts as sideways.
        uitest::drag(*window, {c.fromX, 200}, {c.toX, 204}, 8, 0.02);
        RunLoop::main().advance(seconds(1));
        EXPECT_EQ(scroller->contentOffset().x, 320 * c.endPage);
        EXPECT_EQ(drawer->openSide(), c.endOpen);
    }
}

TEST_F(DrawerFixture, APannedDrawerReportsTheFractionsOnTheWayAndItsAppearance)
{
    drawer->setOpenDrawerGestureModeMask(DrawerOpenGestureModePanningCenterView);
    uitest::Finger finger(*window, {50, 300});
    RunLoop::main().advance(seconds(0.1));
    finger.move({95, 300});  // 45 of the 180 pt drawer
    // 45 / 180 is 0.25. The centre follows the finger's full 45 points, with nothing held back for
    // recognising the pan.
    EXPECT_DOUBLE_EQ(fractions.back(), 0.25);
    EXPECT_DOUBLE_EQ(centerX(), 45);
    EXPECT_EQ(take(), Log{"left.willAppear"});
    RunLoop::main().advance(seconds(0.1));
    // The finger has gone 450 points from its start, but the drawer stops at its 180 and the
    // fraction at 1.
    finger.move({500, 300});  // held at fully open
    EXPECT_DOUBLE_EQ(fractions.back(), 1);
    // The finger rests for half a second, so the lift does not follow straight on a fast move.
    RunLoop::main().advance(seconds(0.5));
    finger.lift({500, 300});
    RunLoop::main().advance(seconds(0.5));
    // Holding at fully open and then settling after the lift bring one didAppear between them, and
    // no second willAppear.
    EXPECT_EQ(take(), Log{"left.didAppear"});
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
}

} // namespace
