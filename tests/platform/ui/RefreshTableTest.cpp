/*
 * Checks the pull-to-refresh strips above and below a table: when a pull asks for a load, how the
 * strip stays open meanwhile and how it closes. The table reports scrolling to Owner, which passes
 * it to both strips. A strip pulled far enough calls back into Owner, which records the position
 * and marks itself as loading. The test ends the load by clearing that flag and then telling the
 * strip.
 */
#include "platform/ui/RefreshTableView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A list owner as the screens are: it passes its table's scroll events to header and footer.
class Owner : public UITableViewDataSource, public UITableViewDelegate, public RefreshTableDelegate {
public:
    int rows = 3;
    bool loading = false;
    // Keeps the order and the strip of each request, so a repeated trigger or one from the wrong
    // end shows up.
    std::vector<RefreshTablePosition> triggers;
    std::shared_ptr<RefreshTableView> header, footer;

    int tableViewNumberOfRowsInSection(UITableView*, int) override { return rows; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
    {
        return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "");
    }
    void scrollViewDidScroll(UIScrollView* s) override
    {
        // Either strip may be null: the table gets its delegate before the header is made, and the
        // first test has no footer.
        for (auto& strip : {header, footer})
            if (strip)
                strip->scrollViewDidScroll(*s);
    }
    void scrollViewDidEndDragging(UIScrollView* s, bool) override
    {
        for (auto& strip : {header, footer})
            if (strip)
                strip->scrollViewDidEndDragging(*s);
    }
    void refreshTableDidTrigger(RefreshTableView*, RefreshTablePosition p) override
    {
        triggers.push_back(p);
        // Set inside the callback, so the strip already hears that a load is running when it next
        // asks.
        loading = true;
    }
    bool refreshTableIsLoading(RefreshTableView*) override { return loading; }
};

struct RefreshFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    RefreshFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->setDataSource(owner);
        table->setDelegate(owner);
        CGRect b = table->bounds();
        // The header is as tall as the table and lies from -400 to 0, so its lower edge touches
        // the first row and a downward pull uncovers it from the bottom.
        owner->header = std::make_shared<RefreshTableView>(CGRectMake(0, -b.height(), b.width(), b.height()),
                                                           RefreshTablePositionTop);
        owner->header->setDelegate(owner);
        table->addSubview(owner->header);
    }
    // A positive dy moves the finger down and uncovers the header; a negative one moves it up
    // towards the footer.
    void pull(CGFloat dy) { uitest::drag(*table, {160, 200}, {160, 200 + dy}); }
};

TEST_F(RefreshFixture, PullingPastTheThresholdTriggersOnceAndHoldsTheHeaderOpen)
{
    // Five points short of the threshold, the table must spring back without asking for anything.
    pull(RefreshTableView::kThreshold - 5);
    EXPECT_TRUE(owner->triggers.empty());
    EXPECT_EQ(table->contentOffset().y, 0);

    pull(100);
    EXPECT_EQ(owner->triggers, (std::vector<RefreshTablePosition>{RefreshTablePositionTop}));
    EXPECT_EQ(owner->header->state(), RefreshTableView::State::Loading);
    EXPECT_EQ(table->contentOffset().y, -RefreshTableView::kLoadingInset);

    pull(100);  // while loading nothing more is asked
    EXPECT_EQ(owner->triggers.size(), 1u);

    // The flag is a plain field, so clearing it does not move the strip. The call below closes it
    // and takes the table, whose inset and offset must return to zero.
    owner->loading = false;
    owner->header->dataSourceDidFinishLoading(*table);
    EXPECT_EQ(owner->header->state(), RefreshTableView::State::Normal);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->contentInset(), UIEdgeInsets{});
}

TEST_F(RefreshFixture, FooterOfAShortListSitsAtTheViewsBottomAndTriggersOnPullUp)
{
    CGRect b = table->bounds();
    // The larger height wins: short content would otherwise put the footer inside the visible
    // area, while long content pushes it below the last row.
    CGFloat top = std::max(table->contentSize().height, table->frame().height());
    owner->footer = std::make_shared<RefreshTableView>(CGRectMake(0, top, b.width(), b.height()),
                                                       RefreshTablePositionBottom);
    owner->footer->setDelegate(owner);
    table->addSubview(owner->footer);
    EXPECT_EQ(owner->footer->frame().origin.y, 400);  // 3 rows are shorter than the view

    pull(-100);
    EXPECT_EQ(owner->triggers, (std::vector<RefreshTablePosition>{RefreshTablePositionBottom}));
    EXPECT_EQ(table->contentOffset().y, RefreshTableView::kLoadingInset);  // the strip's top shows
    EXPECT_EQ(owner->header->state(), RefreshTableView::State::Normal);  // the header was not pulled
}

} // namespace
