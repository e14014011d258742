#include "platform/ui/UIScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace lumora;

// The ends of a drag the delegate hears, with the offset at each.
struct Ends : UIScrollViewDelegate {
    std::vector<std::string> heard;
    void scrollViewDidEndDragging(UIScrollView* view, bool willDecelerate) override
    {
        heard.push_back((willDecelerate ? "drag+ " : "drag ") + std::to_string(int(view->contentOffset().x)));
    }
    void scrollViewDidEndDecelerating(UIScrollView* view) override
    {
        heard.push_back("decelerated " + std::to_string(int(view->contentOffset().x)));
    }
};

// Four pages of 100 pt side by side; the finger drags sideways by `dx` (and a little down).
TEST(UIScrollView, APagingDragSettlesOnTheNearestPage)
{
    struct Case {
        bool paging;
        CGFloat startX, dx, endX;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {true, 0, -60, 100, {"drag+ 60", "decelerated 100"}},
        {true, 0, -40, 0, {"drag+ 40", "decelerated 0"}},
        {true, 100, -160, 300, {"drag+ 260", "decelerated 300"}},
        {true, 0, 80, 0, {"drag+ -80", "decelerated 0"}},      // pulled past the first page
        {true, 300, -150, 300, {"drag+ 450", "decelerated 300"}},  // and past the last
        {false, 0, -60, 60, {"drag 60"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paging << " from " << c.startX << " by " << c.dx);
        auto view = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
        view->setContentSize(CGSizeMake(400, 100));
        view->setPagingEnabled(c.paging);
        view->setContentOffset(CGPointMake(c.startX, 0));
        auto ends = std::make_shared<Ends>();
        view->setDelegate(ends);
        uitest::drag(*view, CGPointMake(50, 40), CGPointMake(50 + c.dx, 70));
        EXPECT_EQ(view->contentOffset(), CGPointMake(c.endX, 0));
        EXPECT_EQ(ends->heard, c.heard);
    }
}

// Every offset the delegate hears, and the ends of the glide.
struct Glide : UIScrollViewDelegate {
    std::vector<CGFloat> offsets;
    std::vector<std::string> ends;
    void scrollViewDidScroll(UIScrollView* view) override { offsets.push_back(view->contentOffset().y); }
    void scrollViewDidEndDragging(UIScrollView*, bool willDecelerate) override
    {
        ends.push_back(willDecelerate ? "drag+" : "drag");
    }
    void scrollViewDidEndDecelerating(UIScrollView*) override { ends.push_back("decelerated"); }
};

// A 100-point view over 1000 points of content, flung upwards by 40 points in 0.04 s
// (1000 pt/s) from different places.
TEST(UIScrollView, AFlungViewGlidesOnTheClockAndBouncesBackFromTheEdge)
{
    struct Case {
        const char* name;
        CGFloat startY;
        bool bounces;
        CGFloat endY;  // NAN: somewhere between the release and the end
        bool overshoots;
    };
    const Case cases[] = {
        {"mid-content", 100, true, NAN, false},
        {"into the end", 820, true, 900, true},
        {"into the end, no bounce", 820, false, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
        view->setContentSize(CGSizeMake(100, 1000));
        view->setBounces(c.bounces);
        view->setContentOffset(CGPointMake(0, c.startY));
        auto glide = std::make_shared<Glide>();
        view->setDelegate(glide);
        uitest::drag(*view, {50, 80}, {50, 40}, 4, 0.01);
        const CGFloat released = view->contentOffset().y;
        EXPECT_EQ(glide->ends, std::vector<std::string>{"drag+"});
        EXPECT_TRUE(view->isDecelerating());

        RunLoop::main().advance(seconds(0.2));
        EXPECT_GT(view->contentOffset().y, released);
        RunLoop::main().advance(seconds(5));
        EXPECT_EQ(glide->ends, (std::vector<std::string>{"drag+", "decelerated"}));
        EXPECT_FALSE(view->isDecelerating());
        if (std::isnan(c.endY))
            EXPECT_GT(view->contentOffset().y, released + 100);
        else
            EXPECT_EQ(view->contentOffset().y, c.endY);
        CGFloat furthest = *std::max_element(glide->offsets.begin(), glide->offsets.end());
        EXPECT_EQ(furthest > 900, c.overshoots);
    }
}

TEST(UIScrollView, ATouchStopsAGlideAndAnInstantDragDoesNotGlide)
{
    auto view = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
    view->setContentSize(CGSizeMake(100, 1000));
    auto glide = std::make_shared<Glide>();
    view->setDelegate(glide);
    uitest::drag(*view, {50, 80}, {50, 40}, 4, 0.01);
    RunLoop::main().advance(seconds(0.1));
    uitest::Finger finger(*view, {50, 50});
    const CGFloat caught = view->contentOffset().y;
    RunLoop::main().advance(seconds(1));
    EXPECT_EQ(view->contentOffset().y, caught);
    finger.lift();
    EXPECT_EQ(glide->ends, std::vector<std::string>{"drag+"});

    uitest::drag(*view, {50, 80}, {50, 40});
    EXPECT_EQ(glide->ends, (std::vector<std::string>{"drag+", "drag"}));
    EXPECT_FALSE(view->isDecelerating());
}

// 400 points of content in a 100-point view: the bar is a quarter of the track and moves with
// the offset; it shows only while the content moves or flashes, and never when turned off.
TEST(UIScrollView, ScrollIndicatorsShowWhileScrollingUnlessTurnedOff)
{
    auto view = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
    view->setContentSize(CGSizeMake(100, 400));
    const auto& bars = view->scrollIndicators();
    {
        uitest::Finger finger(*view, {50, 90});
        finger.move({50, 40});  // offset 50 of 300
        ASSERT_TRUE(bars.vertical());
        EXPECT_EQ(bars.vertical()->superview(), view.get());
        // A 24-point bar (a quarter of the 96-point track) a sixth of the way down the rest.
        EXPECT_EQ(bars.vertical()->frame(), CGRectMake(95, 50 + 2 + 12, 3, 24));
        EXPECT_FALSE(bars.horizontal() && bars.horizontal()->superview());  // content no wider than the view
        finger.lift();
    }
    EXPECT_EQ(bars.vertical()->superview(), nullptr);

    view->flashScrollIndicators();
    EXPECT_EQ(bars.vertical()->superview(), view.get());
    RunLoop::main().advance(seconds(UIScrollView::kFlashDuration));
    EXPECT_EQ(bars.vertical()->superview(), nullptr);

    view->setShowsVerticalScrollIndicator(false);
    view->flashScrollIndicators();
    EXPECT_EQ(bars.vertical()->superview(), nullptr);
}

// What the zooming delegate hears, with the scale.
struct Zoomer : UIScrollViewDelegate {
    std::shared_ptr<UIView> content = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<std::string> heard;
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView*) override { return content; }
    void scrollViewDidZoom(UIScrollView* s) override { heard.push_back("zoom " + std::to_string(s->zoomScale())); }
    void scrollViewDidEndZooming(UIScrollView*, UIView* view, double scale) override
    {
        heard.push_back("end " + std::to_string(scale) + (view == content.get() ? "" : " (other view)"));
    }
};

TEST(UIScrollView, ZoomScalesTheDelegatesViewWithinTheScalesAndTellsTheDelegate)
{
    auto view = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
    auto zoomer = std::make_shared<Zoomer>();
    view->addSubview(zoomer->content);
    view->setContentSize(CGSizeMake(100, 100));
    view->setDelegate(zoomer);
    view->setMaximumZoomScale(3);

    view->setZoomScale(2);  // about the centre
    EXPECT_EQ(zoomer->content->frame(), CGRectMake(0, 0, 200, 200));
    EXPECT_EQ(view->contentSize(), CGSizeMake(200, 200));
    EXPECT_EQ(view->contentOffset(), CGPointMake(50, 50));
    EXPECT_EQ(zoomer->heard, (std::vector<std::string>{"zoom 2.000000", "end 2.000000"}));
    zoomer->heard.clear();

    view->zoomToRect(CGRectMake(60, 60, 20, 20), true);  // would be 5 times: held at 3
    EXPECT_DOUBLE_EQ(view->zoomScale(), 3);
    EXPECT_EQ(view->contentOffset(), CGPointMake(160, 160));
    EXPECT_EQ(zoomer->heard, std::vector<std::string>{"zoom 3.000000"});
    RunLoop::main().advance(seconds(UIScrollView::kZoomAnimationDuration));
    EXPECT_EQ(zoomer->heard, (std::vector<std::string>{"zoom 3.000000", "end 3.000000"}));

    view->setZoomScale(0.2);  // below the minimum
    EXPECT_DOUBLE_EQ(view->zoomScale(), 1);
    EXPECT_EQ(view->contentOffset(), CGPointMake(0, 0));

    auto plain = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
    plain->setMaximumZoomScale(3);
    plain->setZoomScale(2);  // nothing to zoom
    EXPECT_DOUBLE_EQ(plain->zoomScale(), 1);
}

} // namespace
