#include "platform/ui/UIScrollView.h"

#include "platform/ui/testing/Touches.h"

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

TEST(UIScrollView, ScrollIndicatorsShowUntilTurnedOff)
{
    UIScrollView view(CGRectMake(0, 0, 100, 100));
    EXPECT_TRUE(view.showsHorizontalScrollIndicator());
    EXPECT_TRUE(view.showsVerticalScrollIndicator());
    view.setShowsHorizontalScrollIndicator(false);
    EXPECT_FALSE(view.showsHorizontalScrollIndicator());
    EXPECT_TRUE(view.showsVerticalScrollIndicator());
}

} // namespace
