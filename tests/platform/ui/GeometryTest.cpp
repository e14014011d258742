/*
 * Checks the geometry of views: frames under transforms, conversion of points and rectangles
 * between views, hit testing, the order of subviews, autoresizing and the timing of layout. The
 * tests build small view trees, change them and compare the result with figures worked out by
 * hand. Most need no run loop; the layout test puts a view in a window and turns the main loop,
 * since that is when a pending layout is done.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumora;

namespace {

// Allows 1e-9 of difference because a rotation by M_PI / 2 goes through sines and cosines that are
// not exactly 0 and 1 in floating point.
void expectRect(const CGRect& actual, const CGRect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

TEST(Geometry, FrameFollowsCenterBoundsAndTransform)
{
    struct Case {
        const char* name;
        CGAffineTransform transform;
        CGRect frame;
    };
    // The transform works about the centre, (60, 40). Scaled by 2 the view is 200 x 80 and starts
    // at (60 - 100, 40 - 40) = (-40, 0). A quarter turn swaps the sides to 40 x 100, starting at
    // (60 - 20, 40 - 50) = (40, -10).
    const Case cases[] = {
        {"identity", CGAffineTransformIdentity, CGRectMake(10, 20, 100, 40)},
        {"scale 2 about the centre", CGAffineTransformMakeScale(2, 2), CGRectMake(-40, 0, 200, 80)},
        {"translation", CGAffineTransformMakeTranslation(5, -5), CGRectMake(15, 15, 100, 40)},
        {"quarter turn", CGAffineTransformMakeRotation(M_PI / 2), CGRectMake(40, -10, 40, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = std::make_shared<UIView>(CGRectMake(10, 20, 100, 40));
        v->setTransform(c.transform);
        expectRect(v->frame(), c.frame);
        // Compared exactly: the transform changes the frame that is read back, but neither the
        // centre nor the bounds.
        EXPECT_EQ(v->center(), CGPointMake(60, 40));
        EXPECT_EQ(v->bounds(), CGRectMake(0, 0, 100, 40));
    }
}

TEST(Geometry, ConvertsPointsAcrossScrolledAndScaledViews)
{
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto scrolled = std::make_shared<UIView>(CGRectMake(10, 10, 200, 200));
    scrolled->setBounds(CGRectMake(0, 50, 200, 200));  // scrolled down 50
    auto scaled = std::make_shared<UIView>(CGRectMake(20, 60, 40, 40));
    scaled->setTransform(CGAffineTransformMakeScale(2, 2));
    root->addSubview(scrolled);
    scrolled->addSubview(scaled);

    // The scaled view's top-left sits at its centre (40, 80) less 40 each way, in the scrolled view.
    CGPoint p = scaled->convertPointToView({0, 0}, root.get());
    // The corner is at (0, 40) in the scrolled view. Going up to the root adds that view's
    // position of 10 and takes off its bounds origin of 50 vertically, which gives (10, 0).
    EXPECT_NEAR(p.x, 10 + 0, 1e-9);
    EXPECT_NEAR(p.y, 10 + 40 - 50, 1e-9);
    CGPoint back = scaled->convertPointFromView(p, root.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // The 40 x 40 bounds come out as 80 x 80, the scale applying to the size as well.
    expectRect(scaled->convertRectToView(scaled->bounds(), root.get()), CGRectMake(10, 0, 80, 80));
    // Downwards the steps are reversed: 10 - 10 + 0 = 0 across and 10 - 10 + 50 = 50 down.
    expectRect(root->convertRectToView(CGRectMake(10, 10, 5, 5), scrolled.get()), CGRectMake(0, 50, 5, 5));
}

TEST(Geometry, HitTestFindsTheFrontmostInteractiveView)
{
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto back = std::make_shared<UIView>(CGRectMake(0, 0, 200, 200));
    auto front = std::make_shared<UIView>(CGRectMake(100, 100, 200, 200));
    auto hidden = std::make_shared<UIView>(CGRectMake(0, 300, 100, 100));
    auto inert = std::make_shared<UIView>(CGRectMake(200, 300, 100, 100));
    // In the coordinates of `back` it reaches from x 150 to 250, past the parent's edge at 200, so
    // one child gives a point that is found and one that is not.
    auto outside = std::make_shared<UIView>(CGRectMake(150, 0, 100, 50));  // child sticking out of `back`
    hidden->setHidden(true);
    inert->setUserInteractionEnabled(false);
    // The order added is the order from back to front, which decides the overlap below.
    for (auto& v : {back, front, hidden, inert})
        root->addSubview(v);
    back->addSubview(outside);

    struct Case {
        CGPoint point;
        std::shared_ptr<UIView> expected;
    };
    // The points over the hidden and the inert view touch no other subview, so the hit falls
    // through to the root itself.
    const Case cases[] = {
        {{50, 50}, back},
        {{150, 150}, front},     // overlap: the later subview wins
        {{199.9, 10}, outside},  // inside both back and its child
        {{210, 10}, root},       // the child outside its parent's bounds is not reached
        {{50, 350}, root},       // hidden
        {{250, 350}, root},      // not interactive
        {{320, 10}, nullptr},    // right edge is outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(root->hitTest(c.point, nullptr), c.expected);
    }
    // Shows that the overlap is decided by the present order. The child of `back` ends at y 50 and
    // does not cover this point.
    root->bringSubviewToFront(back.get());
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), back);
}

TEST(Geometry, SubviewOrderOperations)
{
    auto root = std::make_shared<UIView>();
    std::vector<std::shared_ptr<UIView>> v;
    for (int i = 0; i < 4; ++i) {
        v.push_back(std::make_shared<UIView>());
        // A tag is the index plus one, so v[2] appears as 3 in the lists below.
        v.back()->setTag(i + 1);
    }
    root->addSubview(v[0]);
    root->addSubview(v[1]);
    // From 1, 2 this gives 3, 1, 2, and putting 4 right above 3 then gives 3, 4, 1, 2.
    root->insertSubview(v[2], 0);
    root->insertSubviewAbove(v[3], v[2].get());
    auto tags = [&] {
        std::vector<int> t;
        for (auto& s : root->subviews())
            t.push_back(s->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 1, 2}));
    root->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(tags(), (std::vector<int>{2, 4, 1, 3}));
    // From 2, 4, 1, 3, bringing 4 to the front gives 2, 1, 3, 4, and sending 1 to the back gives
    // 1, 2, 3, 4.
    root->bringSubviewToFront(v[3].get());
    root->sendSubviewToBack(v[0].get());
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4}));
    root->addSubview(v[1]);  // re-adding moves it to the front
    EXPECT_EQ(tags(), (std::vector<int>{1, 3, 4, 2}));
    // The view is taken out before its new place is found: 1, 3, 4, 2 becomes 3, 4, 2, and 1 then
    // goes in after 4.
    root->insertSubviewAbove(v[0], v[3].get());  // moving up lands right above the sibling
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 1, 2}));

    auto other = std::make_shared<UIView>();
    other->addSubview(v[2]);  // moving to another parent leaves this one
    EXPECT_EQ(tags(), (std::vector<int>{4, 1, 2}));
    EXPECT_EQ(v[2]->superview(), other.get());
    v[2]->addSubview(other);  // a cycle is refused
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_EQ(root->viewWithTag(4), v[3]);
    // The view tagged 3 now hangs under `other`, outside the tree searched here.
    EXPECT_EQ(root->viewWithTag(3), nullptr);
}

TEST(Geometry, AutoresizingSpreadsTheChangeOverFlexibleParts)
{
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto stretch = std::make_shared<UIView>(CGRectMake(10, 10, 280, 50));
    stretch->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto pinnedRight = std::make_shared<UIView>(CGRectMake(250, 150, 40, 40));
    pinnedRight->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin);
    parent->addSubview(stretch);
    parent->addSubview(pinnedRight);
    // The parent grows by 20 across and 100 down. The first view takes the 20 in its width and,
    // with no flexible height, stays 50 high; the second keeps its size and takes both in its left
    // and top margins, moving from (250, 150) to (270, 250).
    parent->setFrame(CGRectMake(0, 0, 320, 300));
    expectRect(stretch->frame(), CGRectMake(10, 10, 300, 50));
    expectRect(pinnedRight->frame(), CGRectMake(270, 250, 40, 40));
}

} // namespace

namespace {

// Counts layout passes instead of arranging anything, so a test can tell one pass from several.
class CountingLayout : public UIView {
public:
    using UIView::UIView;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST(Geometry, AViewInAWindowIsLaidOutOnceOnTheNextTurn)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    auto view = std::make_shared<CountingLayout>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    lumora::RunLoop::main().runPending();
    EXPECT_EQ(view->layouts, 1);  // its first layout
    // The layout that came with joining the window is done and counted, so what follows starts
    // from zero.
    view->layouts = 0;

    view->setNeedsLayout();
    // A second change in the same turn; neither lays the view out at once, and together they cost
    // one layout.
    view->setFrame(CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(view->layouts, 0);
    lumora::RunLoop::main().runPending();
    EXPECT_EQ(view->layouts, 1);

    auto loose = std::make_shared<CountingLayout>();  // outside a window: only when asked
    loose->setNeedsLayout();
    lumora::RunLoop::main().runPending();
    EXPECT_EQ(loose->layouts, 0);
    // The request made before the turn is still pending, so asking directly carries it out.
    loose->layoutIfNeeded();
    EXPECT_EQ(loose->layouts, 1);
}

} // namespace
