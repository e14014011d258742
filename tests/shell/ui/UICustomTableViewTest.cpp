/*
 * Checks a table that opens a content view under one of its rows, by sliding two pictures of
 * itself, top and bottom, apart around the content, and that closes again. The fixture fills the
 * table before anything opens and logs the open, close and completion callbacks in one list, whose
 * order and length the tests compare. The main run loop's clock moves the 0.4 s slides along.
 * Frames hold their final values at once, so a test reads the presentation layer to see where a
 * picture is in mid-slide.
 */
#include "shell/ui/UICustomTableView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// Gives no row height, so the rows have the table's default of 44, on which the numbers below
// rest: row 2 ends at 3 * 44 = 132.
struct Rows : UITableViewDataSource {
    int tableViewNumberOfRowsInSection(UITableView*, int) override { return 20; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
    {
        return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
    }
};

struct FoldingTableTest : testing::Test {
    std::shared_ptr<UICustomTableView> table = std::make_shared<UICustomTableView>(CGRectMake(0, 0, 320, 300));
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::vector<std::string> calls;

    // The rows must be loaded and laid out before a folder opens, since the opening position comes
    // from a row's place.
    void SetUp() override
    {
        table->setDataSource(rows);
        table->reloadData();
        table->layoutIfNeeded();
    }
    std::shared_ptr<UIView> open(int row, CGFloat contentHeight)
    {
        auto content = std::make_shared<UIView>(CGRectMake(0, 0, 320, contentHeight));
        table->openFolderAtIndexPath(
            {0, row}, content,
            [this](auto view, double duration, auto timing) {
                calls.push_back("open " + std::to_string(duration) + " " + pace(timing));
            },
            [this, content](auto view, double duration, auto timing) {
                calls.push_back((view == content ? "close with content " : "close ") + pace(timing));
            },
            [this] { calls.push_back("done"); });
        return content;
    }
    // Compares curves by their value a quarter of the way in, where ease-in-out lags behind a
    // steady pace. A missing timing function counts as another pace.
    static std::string pace(const std::shared_ptr<CAMediaTimingFunction>& timing)
    {
        auto easeInOut = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
        return timing && timing->evaluate(0.25) == easeInOut->evaluate(0.25) ? "ease-in-out" : "other pace";
    }
    static CGPoint shownPosition(UIView& view) { return view.layer().presentationLayer().position; }
};

TEST_F(FoldingTableTest, OpensUnderTheRowAndClosesOnce)
{
    auto content = open(2, 100);
    EXPECT_EQ(calls, std::vector<std::string>{"open 0.400000 ease-in-out"});
    EXPECT_EQ(content->frame().origin.y, 132);
    EXPECT_EQ(table->top->frame(), CGRectMake(0, 0, 320, 132));   // already meets the content
    // The lower picture covers the rest of the visible table, 300 - 132 = 168 high, and starts
    // below the content at 132 + 100 = 232.
    EXPECT_EQ(table->bottom->frame(), CGRectMake(0, 232, 320, 168)); // moved down by the content
    EXPECT_EQ(table->top->position, CGPointMake(40, 132));
    EXPECT_DOUBLE_EQ(table->top->cover->alpha(), 0.6);
    EXPECT_EQ(table->subviews().back(), table->bottom);

    // Keeps the picture alive past the closing, so that its removal can be checked.
    auto top = table->top;
    uitest::tap(*top);
    // The tap above has already begun the closing. Neither this call nor the tap on the lower
    // picture may start a second one, so the log grows by one entry only.
    table->closeFolder();
    uitest::tap(*table->bottom);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "close with content ease-in-out");
    EXPECT_EQ(top->frame(), CGRectMake(0, 0, 320, 132));
    RunLoop::main().advance(seconds(0.4));
    EXPECT_EQ(calls.back(), "done");
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(top->superview(), nullptr);
    EXPECT_EQ(content->superview(), nullptr);
    EXPECT_FALSE(table->subClassContentView);
}

TEST_F(FoldingTableTest, PicturesSlideOnTheirLayersAndCloseFromWhereTheyAreShown)
{
    open(2, 100);
    auto bottom = table->bottom;
    const CGPoint home = table->oldBottomPoint; // (160, 316): the picture's centre before it moved
    EXPECT_EQ(bottom->layer().animationKeys(), std::vector<std::string>{"t2"});
    EXPECT_EQ(table->top->layer().animationKeys(), std::vector<std::string>{"t1"});
    RunLoop::main().advance(seconds(0.2));
    // Ease-in-out is symmetric, so at half the time the slide has covered exactly half its way.
    EXPECT_NEAR(shownPosition(*bottom).y, home.y + 50, 1e-6); // half way down the content's 100

    table->closeFolder();
    ASSERT_TRUE(bottom->layer().animationForKey("b2"));
    EXPECT_EQ(bottom->layer().animationForKey("b2")->valueForKey("animationType"), "close");
    EXPECT_NEAR(shownPosition(*bottom).y, home.y + 50, 1e-6); // no jump to the open position
    // The view's own centre is already the closed one, though the picture is still drawn 50 pt
    // lower.
    EXPECT_EQ(bottom->center(), home);
    RunLoop::main().advance(seconds(0.2));
    // The way back starts from the 50 pt reached, not from the full 100, so half the closing time
    // leaves 25.
    EXPECT_NEAR(shownPosition(*bottom).y, home.y + 25, 1e-6);
    EXPECT_EQ(calls.size(), 2u);
    RunLoop::main().advance(seconds(0.2));
    EXPECT_EQ(calls.back(), "done");
    EXPECT_EQ(bottom->superview(), nullptr);
}

TEST_F(FoldingTableTest, RowBelowTheVisibleAreaScrollsInAndBack)
{
    open(8, 100); // bottom edge at 396, 96 below the visible 300
    EXPECT_EQ(table->offsetY, 96);
    EXPECT_EQ(table->contentOffset().y, 96);
    // After the scroll the table shows 96 to 396, and content 100 high that ends at 396 starts at
    // 296.
    EXPECT_EQ(table->subClassContentView->frame().origin.y, 296); // its bottom at the visible bottom
    table->closeFolder();
    // The old offset is back as soon as the closing starts, without waiting for the clock.
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(FoldingTableTest, TallContentPushesTheUpperPictureUp)
{
    struct Notch : UICustomTableViewDelegate {
        std::optional<CGFloat> tableViewXForRowAtIndexPath(UICustomTableView*, const NSIndexPath&) override { return 250; }
    };
    auto notch = std::make_shared<Notch>();
    // Set before the folder opens, as the delegate's x replaces the 40 used when there is none.
    table->folderDelegate = notch;
    auto content = open(2, 250);
    // Content 250 high fits in the visible 300 only if it starts at 50. The row ends at 132, so
    // the upper picture has to rise by 132 - 50 = 82.
    EXPECT_EQ(content->frame().origin.y, 50);
    EXPECT_EQ(table->top->frame().origin.y, -82);
    EXPECT_EQ(table->top->position.x, 250);
}

} // namespace
