/*
 * Checks how a quilt grid places cells of uneven height in columns, recycles the ones scrolled out
 * of sight and reports taps. One Cards object answers as both data source and delegate; the tests
 * set its public fields, then read back cell rectangles, visible cells or recorded taps. Between
 * layouts of the same grid, reloadData makes it ask for the changed answers. The layout tests work
 * without a window, while the tap test adds one to deliver touches.
 */
#include "platform/ui/QuiltView.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace lumora;

namespace {

// A cell that remembers the text it was given.
struct Card : QuiltViewCell {
    using QuiltViewCell::QuiltViewCell;
    // A newly made cell has empty text, so text that is still there after scrolling proves the
    // cell was reused.
    std::string text;
};

// Cells of the given heights (unanswered when empty), with the margins given by kind; records
// how many cells it made and the taps it heard.
class Cards : public QuiltViewDataSource, public QuiltViewDelegate {
public:
    int count = 0;
    int columns = 3;
    std::vector<CGFloat> heights;
    // A kind missing from the map is answered with nullopt, which leaves that margin to the grid.
    std::map<QuiltViewMarginType, CGFloat> margins;
    int made = 0;
    std::vector<int> tapped;

    int quiltViewNumberOfCells(QuiltView*) override { return count; }
    std::shared_ptr<QuiltViewCell> quiltViewCellAtIndexPath(QuiltView* grid, const NSIndexPath&) override
    {
        // The reuse queue is asked first, and made grows just when it has nothing to give. The
        // identifier must match the one passed to the Card constructor, or a retired cell would
        // not be found again.
        auto cell = grid->dequeueReusableCellWithReuseIdentifier("card");
        if (!cell) {
            ++made;
            cell = std::make_shared<Card>("card");
        }
        return cell;
    }
    int quiltViewNumberOfColumns(QuiltView*) override { return columns; }
    std::optional<CGFloat> quiltViewHeightForCellAtIndexPath(QuiltView*, const NSIndexPath& ip) override
    {
        // The empty check also keeps the modulo from dividing by zero. Heights repeat over the
        // rows, so {99} serves any number of cells; nullopt gets a square cell.
        return heights.empty() ? std::nullopt : std::optional(heights[ip.row % heights.size()]);
    }
    std::optional<CGFloat> quiltViewMargin(QuiltView*, QuiltViewMarginType type) override
    {
        auto it = margins.find(type);
        return it == margins.end() ? std::nullopt : std::optional(it->second);
    }
    void quiltViewDidSelectCellAtIndexPath(QuiltView*, const NSIndexPath& ip) override { tapped.push_back(ip.row); }
};

struct QuiltFixture : testing::Test {
    std::shared_ptr<Cards> cards = std::make_shared<Cards>();
    std::shared_ptr<QuiltView> grid = std::make_shared<QuiltView>(CGRectMake(0, 0, 320, 200));
    QuiltFixture()
    {
        grid->setDataSource(cards);
        grid->setDelegate(cards);
    }
};

// Three columns on 320 points with 6 and 7 at the edges and 5 between give 99-point cells.
TEST_F(QuiltFixture, ColumnsAndMarginsPlaceTheCellsBetweenHeaderAndFooter)
{
    cards->count = 8;
    cards->heights = {99};
    cards->margins = {{QuiltViewMarginTop, 0}, {QuiltViewMarginBottom, 10}, {QuiltViewCellMarginLeft, 6},
                      {QuiltViewCellMarginRight, 7}, {QuiltViewCellMarginColumnSpace, 5},
                      {QuiltViewCellMarginTop, 6}, {QuiltViewCellMarginBottom, 6}};
    grid->setHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 40)));
    grid->setFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 30)));
    // The width is (320 - 6 - 7 - 2 * 5) / 3 = 99, and the top is the header's 40 plus the cell's
    // top margin of 6. Column 2 starts at 6 + 2 * (99 + 5) = 214.
    EXPECT_EQ(grid->rectForCellAtIndexPath({0, 0}), CGRectMake(6, 46, 99, 99));
    EXPECT_EQ(grid->rectForCellAtIndexPath({0, 2}), CGRectMake(214, 46, 99, 99));
    // Cell 4 is in the second row, middle column. One row takes 6 + 99 + 6 = 111 points, because
    // the top and bottom cell margins add up.
    EXPECT_EQ(grid->rectForCellAtIndexPath({0, 4}), CGRectMake(110, 46 + 111, 99, 99));
    EXPECT_EQ(grid->headerView()->frame(), CGRectMake(0, 0, 320, 40));
    // Eight cells in three columns make three rows, and the bottom margin of 10 comes before the
    // footer. Header and footer keep their own heights but are widened from 10 to 320.
    EXPECT_EQ(grid->footerView()->frame(), CGRectMake(0, 40 + 3 * 111 + 10, 320, 30));
    EXPECT_EQ(grid->contentSize().height, 40 + 3 * 111 + 10 + 30);
    // Row 8 is one past the last of the eight cells.
    EXPECT_EQ(grid->rectForCellAtIndexPath({0, 8}), CGRectZero);
}

// Each cell goes to the column that ends highest, the leftmost of equals.
TEST_F(QuiltFixture, CellsOfDifferentHeightsFillTheShortestColumnFirst)
{
    struct Case {
        const char* name;
        int columns;
        std::vector<CGFloat> heights;
        std::vector<CGRect> frames;
    };
    // In the waterfall, cells 0 and 1 end at 100 and 50, so cell 2 goes right and ends at 80. Cell
    // 3 goes right too and ends at 160, which leaves cell 4 the left column at 100.
    const Case cases[] = {
        {"waterfall", 2, {100, 50, 30, 80, 10},
         {{{0, 0}, {160, 100}}, {{160, 0}, {160, 50}}, {{160, 50}, {160, 30}}, {{160, 80}, {160, 80}},
          {{0, 100}, {160, 10}}}},
        {"square by default", 4, {}, {{{0, 0}, {80, 80}}, {{80, 0}, {80, 80}}, {{160, 0}, {80, 80}}}},
        {"at least one column", 0, {20}, {{{0, 0}, {320, 20}}, {{0, 20}, {320, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cards->columns = c.columns;
        cards->heights = c.heights;
        cards->count = static_cast<int>(c.frames.size());
        // Every kind is set to zero explicitly, since a missing one would bring in the grid's own
        // margin and shift the frames.
        for (auto type : {QuiltViewMarginTop, QuiltViewMarginBottom, QuiltViewCellMarginLeft, QuiltViewCellMarginRight,
                          QuiltViewCellMarginColumnSpace, QuiltViewCellMarginTop, QuiltViewCellMarginBottom})
            cards->margins[type] = 0;
        grid->reloadData();
        for (int row = 0; row < cards->count; ++row)
            EXPECT_EQ(grid->rectForCellAtIndexPath({0, row}), c.frames[row]) << "row " << row;
    }

    QuiltView lonely(CGRectMake(0, 0, 320, 200));  // no delegate: two columns, margins of 10
    lonely.setDataSource(cards);
    // The source still holds a height of 20 from the last case, but heights are asked of the
    // delegate, so the cell is square: (320 - 3 * 10) / 2 = 145.
    cards->count = 2;
    EXPECT_EQ(lonely.numberOfColumns(), 2);
    EXPECT_EQ(lonely.rectForCellAtIndexPath({0, 1}), CGRectMake(165, 20, 145, 145));
}

TEST_F(QuiltFixture, OnlyCellsOnScreenExistScrolledOutOnesAreReusedAndATapIsReported)
{
    cards->count = 30;
    cards->heights = {100};
    cards->margins = {{QuiltViewCellMarginTop, 0}, {QuiltViewCellMarginBottom, 0}, {QuiltViewMarginTop, 0}};
    EXPECT_EQ(grid->indexPathsForVisibleCells().size(), 6u);  // two rows of three
    EXPECT_EQ(grid->cellAtIndexPath({0, 9}), nullptr);
    for (auto& cell : grid->visibleCells())
        static_cast<Card&>(*cell).text = "old";
    // Offset 300 skips three rows of 100, so cells 9 to 14 replace 0 to 5. The six old cells cover
    // the new ones, and made stays at 6.
    grid->setContentOffset({0, 300});
    EXPECT_EQ(grid->indexPathsForVisibleCells().front(), (NSIndexPath{0, 9}));
    EXPECT_EQ(cards->made, 6);
    for (auto& cell : grid->visibleCells()) {
        EXPECT_EQ(static_cast<Card&>(*cell).text, "old");
        EXPECT_EQ(cell->superview(), grid.get());
    }

    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(grid);
    // In content coordinates: the fourth row, middle column is cell 10.
    uitest::tapAt(*grid, {120, 350});
    uitest::tapAt(*grid, {5, 350});  // the left margin
    // The drag starts on cell 13 and ends on cell 10; neither may be reported, because a scroll is
    // not a tap.
    uitest::drag(*grid, {120, 450}, {120, 350});
    EXPECT_EQ(cards->tapped, std::vector<int>{10});
}

} // namespace
