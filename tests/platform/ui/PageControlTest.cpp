/*
 * Checks that a page control keeps its current page within its pages, and that a tap on either
 * half moves it by one and reports only when the page changed.
 */
#include "platform/ui/UIPageControl.h"

#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

struct Changes {
    int count = 0;
    void changed() { ++count; }
};

TEST(UIPageControl, CurrentPageStaysAmongThePages)
{
    UIPageControl control(CGRectMake(0, 0, 100, 20));
    control.setCurrentPage(3);
    EXPECT_EQ(control.currentPage(), 0); // no pages yet
    control.setNumberOfPages(4);
    // Given page and page kept, with four pages: past the end stops at 3, below zero at 0.
    const std::pair<int, int> cases[] = {{2, 2}, {9, 3}, {-1, 0}};
    for (const auto& [page, kept] : cases) {
        control.setCurrentPage(page);
        EXPECT_EQ(control.currentPage(), kept);
    }
    control.setCurrentPage(3);
    control.setNumberOfPages(2);
    EXPECT_EQ(control.currentPage(), 1);
}

TEST(UIPageControl, ATapTurnsTowardsItsSideAndReportsOnlyARealChange)
{
    struct Case {
        int from;
        CGFloat x;
        int to;
        int reports;
    };
    // The middle is at x 50, so 80 turns forward and 20 back. With three pages, 2 and 0 are the
    // ends: a tap outwards there changes nothing and reports nothing.
    const Case cases[] = {{1, 80, 2, 1}, {1, 20, 0, 1}, {2, 80, 2, 0}, {0, 20, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " at " << c.x);
        auto control = std::make_shared<UIPageControl>(CGRectMake(0, 0, 100, 20));
        auto changes = std::make_shared<Changes>();
        control->addTarget(changes, &Changes::changed, UIControlEventValueChanged);
        control->setNumberOfPages(3);
        // The target is already listening here, yet the expected counts hold only the tap: a page
        // set by code is not reported.
        control->setCurrentPage(c.from);
        uitest::tapAt(*control, CGPointMake(c.x, 10));
        EXPECT_EQ(control->currentPage(), c.to);
        EXPECT_EQ(changes->count, c.reports);
    }
}

} // namespace
