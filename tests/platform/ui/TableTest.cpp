/*
 * Exercises a table view against one object that is both data source and delegate: geometry, cell
 * reuse, selection, scrolling, row deletion and editing mode. The table asks that object for
 * counts, heights and cells, and the object records selections, scroll events and deletions for
 * the tests to compare. Its row counts are the shared state: a test changes them first and then
 * tells the table, by a reload or a deletion. The editing tests add a window and make rows from
 * the third on deletable.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumora;

namespace {

// Rows of 50 points in the first section, 44 (the default) in the second; records what it is asked.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    // One entry per section, so the vector's size is the number of sections. The table works from
    // what it last read, so a change here must be followed by a reload or a matching deletion.
    std::vector<int> counts{30, 5};
    // Grows only when no pooled cell was available, which is how the tests tell reuse from
    // creation.
    int cellsMade = 0;
    int cellsAsked = 0;
    std::vector<NSIndexPath> selected;
    std::vector<std::string> scrollEvents;
    // Beyond the 30 rows of section 0, so nothing can be deleted until a test lowers it.
    int editableFrom = 100;  // rows of section 0 from here on may be deleted
    std::vector<NSIndexPath> committed;
    UITableViewRowAnimation deleteAnimation = UITableViewRowAnimationFade;

    int numberOfSectionsInTableView(UITableView*) override { return int(counts.size()); }
    int tableViewNumberOfRowsInSection(UITableView*, int section) override { return counts[section]; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table, const NSIndexPath& ip) override
    {
        ++cellsAsked;
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
            // Set only on creation. A reused cell is handed back untouched, so text written by a
            // test stays readable as proof that the cell came from the pool.
            cell->textLabel().setText("new");
        }
        return cell;
    }
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath& ip) override
    {
        // An empty optional leaves the height to the table's default of 44.
        return ip.section == 0 ? std::optional<CGFloat>(50) : std::nullopt;
    }
    std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView*, int section) override
    {
        return section == 1 ? std::optional<CGFloat>(20) : std::nullopt;
    }
    std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView*, int section) override
    {
        auto v = std::make_shared<UIView>();
        // The tag lets a test find a header with viewWithTag: 100 for the first section, 101 for
        // the second. A view is offered for both, but only the second has a height.
        v->setTag(100 + section);
        return v;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, const NSIndexPath& ip) override { selected.push_back(ip); }
    bool tableViewCanEditRowAtIndexPath(UITableView*, const NSIndexPath& ip) override
    {
        return ip.section == 0 && ip.row >= editableFrom;
    }
    void tableViewCommitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, const NSIndexPath& ip) override
    {
        if (style != UITableViewCellEditingStyleDelete)
            return;
        committed.push_back(ip);
        // The count drops before the table is told, because the table compares its own result with
        // the data source and reloads when they differ.
        --counts[ip.section];
        table->deleteRowsAtIndexPaths({ip}, deleteAnimation);
    }
    void scrollViewDidScroll(UIScrollView* s) override
    {
        scrollEvents.push_back("scroll " + std::to_string(int(s->contentOffset().y)));
    }
    void scrollViewWillBeginDragging(UIScrollView*) override
    {
        // The question mark records that the run loop was not in its default mode when dragging
        // began.
        scrollEvents.push_back(RunLoop::main().currentMode() == RunLoopMode::Default ? "begin" : "begin?");
    }
    void scrollViewDidEndDragging(UIScrollView* s, bool) override
    {
        scrollEvents.push_back("end " + std::to_string(int(s->contentOffset().y)));
    }
};

struct TableFixture : testing::Test {
    // Held by the fixture for the whole test, since the table does not keep its delegate alive.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 200));
    TableFixture()
    {
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    std::vector<NSIndexPath> visible() { return table->indexPathsForVisibleRows(); }
};

TEST_F(TableFixture, GeometryFromTheDelegateWithDefaults)
{
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 5);
    // 1500 for the first section, 20 for the second's header and 220 for its rows: 1740.
    EXPECT_EQ(table->contentSize().height, 30 * 50 + 20 + 5 * 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), CGRectMake(0, 1500 + 20 + 88, 320, 44));
    // The header covers 1500 to 1520, so 1510 belongs to no row and 1521 falls in the first row
    // below it.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 1510}), std::nullopt);  // the section header
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 1521}), (NSIndexPath{1, 0}));
    // The section has rows 0 to 4; a row past the end gives an empty rectangle instead of failing.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 5}), CGRectZero);
}

TEST_F(TableFixture, OnlyRowsOnScreenHaveCellsAndScrolledOutCellsAreReused)
{
    EXPECT_EQ(visible().size(), 4u);  // rows 0..3 of 50 in 200
    EXPECT_EQ(rows->cellsMade, 4);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 10}), nullptr);

    table->setContentOffset({0, 25});  // half a row: 0..4 show
    EXPECT_EQ(visible(), (std::vector<NSIndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    // Marks all five cells that exist, so any cell made later would stand out by its "new" text.
    for (auto& cell : table->visibleCells())
        cell->textLabel().setText("old");
    table->setContentOffset({0, 500});
    // Offset 500 divided by 50 puts row 10 at the top.
    EXPECT_EQ(visible().front(), (NSIndexPath{0, 10}));
    EXPECT_EQ(rows->cellsMade, 5);  // every later row came from the pool, as it was
    for (auto& cell : table->visibleCells()) {
        EXPECT_EQ(cell->textLabel().text(), "old");
        EXPECT_EQ(cell->superview(), table.get());
    }

    // The window covers 1400 to 1600: rows 28 and 29, the header up to 1520, row 0 up to 1564 and
    // part of row 1.
    table->setContentOffset({0, 1400});
    EXPECT_EQ(visible().back(), (NSIndexPath{1, 1}));
    EXPECT_TRUE(table->viewWithTag(101));  // the second section's header is on screen
    EXPECT_FALSE(table->viewWithTag(100));  // the first has none: no height

    // Both sections remain, with two rows and none, so the content shrinks to far less than the
    // current offset.
    rows->counts = {2, 0};
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 100 + 20);  // the empty section keeps its header
    table->setContentOffset({0, 0});
    EXPECT_EQ(visible().size(), 2u);
}

TEST_F(TableFixture, TableHeaderAndFooterViewsFrameTheRows)
{
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, 10, 60));
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, 10, 30));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).origin.y, 60);
    // The footer follows the last row at 60 + 1500 + 20 + 220 = 1800. Its width is stretched from
    // 10 to the table's 320, while its height of 30 is kept.
    EXPECT_EQ(footer->frame(), CGRectMake(0, 60 + 1500 + 20 + 220, 320, 30));
    EXPECT_EQ(table->contentSize().height, 60 + 1500 + 20 + 220 + 30);
    EXPECT_EQ(visible().size(), 3u);  // 60 of header, then 50, 50, 40 of rows
}

TEST_F(TableFixture, TapSelectsDragScrollsAndTheDelegateHearsBoth)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    window->addSubview(table);
    // With no scrolling yet, y 120 lies in row 2, which covers 100 to 150.
    uitest::tapAt(*table, {100, 120});
    EXPECT_EQ(rows->selected, (std::vector<NSIndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    // The finger goes up 100 pt in two steps, so the offset grows by 50 at each.
    uitest::drag(*table, {100, 150}, {100, 50}, 2);
    EXPECT_EQ(rows->scrollEvents, (std::vector<std::string>{"begin?", "scroll 50", "scroll 100", "end 100"}));
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoopMode::Default);
    EXPECT_EQ(rows->selected.size(), 1u);  // a drag selects nothing

    // The offset is still 100 here. Moving the finger down 200 in one step gives 100 - 200 = -100,
    // and the return to 0 is reported after the drag's end.
    rows->scrollEvents.clear();
    uitest::drag(*table, {100, 150}, {100, 350}, 1);  // pulled past the top: springs back on release
    EXPECT_EQ(rows->scrollEvents, (std::vector<std::string>{"begin?", "scroll -100", "end -100", "scroll 0"}));
}

TEST_F(TableFixture, ADelegateThatHasGoneIsNotCalled)
{
    auto other = std::make_shared<Rows>();
    auto lonely = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 200));
    lonely->setDataSource(rows);
    lonely->setDelegate(other);
    // Drops the only owner, so the delegate is destroyed while the table still has it set. The
    // data source lives on in the fixture.
    other.reset();
    lonely->reloadData();
    lonely->setContentOffset({0, 10});  // no delegate to hear it
    uitest::tapAt(*lonely, {10, 10});
    EXPECT_EQ(lonely->indexPathForSelectedRow(), (NSIndexPath{0, 0}));
    EXPECT_EQ(lonely->rectForRowAtIndexPath({0, 1}).size.height, 44);  // heights fall back to the default

    lonely->setAllowsSelection(false);
    // Over the second row; with selection off, the earlier selection neither moves nor clears.
    uitest::tapAt(*lonely, {10, 60});
    EXPECT_EQ(lonely->indexPathForSelectedRow(), (NSIndexPath{0, 0}));
}

struct EditingFixture : TableFixture {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    EditingFixture()
    {
        window->makeKeyAndVisible();
        window->addSubview(table);
        // Rows 0 and 1 stay locked, which gives the tests both kinds of row on the first screen.
        rows->editableFrom = 2;
    }
    // Null for a row that has no cell on screen, which is why deleteButton checks before searching
    // inside it.
    std::shared_ptr<UITableViewCell> cell(int row) { return table->cellForRowAtIndexPath({0, row}); }
    std::shared_ptr<UIButton> deleteButton(int row)
    {
        auto c = cell(row);
        return c ? uitest::findOfClass<UIButton>(*c) : nullptr;
    }
    // Runs 100 pt to the left through the middle of the row. The height is counted from the
    // table's top, so it meets the right row only while the table is unscrolled.
    void swipeLeft(int row) { uitest::drag(*table, {300, row * 50.0 + 25}, {200, row * 50.0 + 25}); }
};

TEST_F(EditingFixture, SwipingAnEditableRowShowsTheDeleteButtonWhichCommitsTheDeletion)
{
    swipeLeft(1);
    EXPECT_FALSE(deleteButton(1));  // row 1 may not be edited
    swipeLeft(2);
    auto button = deleteButton(2);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "删除");
    EXPECT_EQ(cell(2)->contentView().frame().origin.x, -UITableView::kDeleteButtonWidth);
    EXPECT_EQ(table->contentOffset(), CGPointMake(0, 0));  // the swipe did not scroll

    uitest::tapAt(*table, {100, 10});  // anywhere else: the button goes, nothing is selected
    EXPECT_FALSE(deleteButton(2));
    EXPECT_EQ(cell(2)->contentView().frame().origin.x, 0);
    EXPECT_TRUE(rows->selected.empty());

    swipeLeft(2);
    // Both cells are held here so they can be recognised after the deletion has shifted the rows.
    auto doomed = cell(2);
    auto next = cell(3);
    uitest::tap(*deleteButton(2));
    EXPECT_EQ(rows->committed, (std::vector<NSIndexPath>{{0, 2}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 29);
    EXPECT_EQ(table->contentSize().height, 29 * 50 + 20 + 5 * 44);
    EXPECT_EQ(cell(2), next);  // the rows below moved up
    // The next row takes the place of row 2, at 2 * 50 = 100, without waiting for the animation.
    EXPECT_EQ(next->frame().origin.y, 100);
    EXPECT_EQ(doomed->alpha(), 0);  // fading out, still shown
    EXPECT_EQ(doomed->superview(), table.get());
    // Moves the run loop's clock past the fade. Only then does the deleted cell leave the table
    // and enter the reuse pool.
    RunLoop::main().advance(seconds(UITableView::kRowAnimationDuration));
    EXPECT_EQ(doomed->superview(), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("row"), doomed);
}

TEST_F(EditingFixture, DeletionKeepsTheSelectionOnItsRowAndSurvivesBadRequests)
{
    table->layoutIfNeeded();
    table->selectRowAtIndexPath({0, 5});
    // Three of the paths below exist, so 30 - 3 = 27 has to be in place before the call.
    rows->counts[0] = 27;
    // Row 99 and section 7 do not exist and are ignored. Rows 0 and 3 lie before the selected row
    // 5, so the selection becomes 5 - 2 = 3; removing row 9 does not shift it.
    table->deleteRowsAtIndexPaths({{0, 0}, {0, 3}, {0, 9}, {0, 99}, {7, 0}}, UITableViewRowAnimationNone);
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 3}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 27);

    // One deletion from 27 would leave 26, not 20. The reload that follows also clears the
    // selection.
    rows->counts[0] = 20;  // the data source dropped more rows than it says: the table reloads
    table->deleteRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimationFade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(EditingFixture, InEditingModeEditableRowsMakeRoomAndTheirControlShowsTheDeleteButton)
{
    table->setEditing(true);
    EXPECT_TRUE(cell(2)->isEditing());
    EXPECT_FALSE(cell(1)->isEditing());
    table->layoutIfNeeded();
    EXPECT_EQ(cell(2)->contentView().frame().origin.x, UITableViewCell::kEditingControlWidth);

    uitest::tapAt(*table, {150, 125});  // the row, not its control: nothing
    EXPECT_FALSE(deleteButton(2));
    EXPECT_TRUE(rows->selected.empty());
    // Same row as before, but near the left edge, in the room the shifted content left for the
    // control.
    uitest::tapAt(*table, {15, 125});
    EXPECT_TRUE(deleteButton(2));
    swipeLeft(3);  // swipes do nothing while editing
    EXPECT_FALSE(deleteButton(3));

    table->setEditing(false);
    EXPECT_FALSE(cell(2)->isEditing());
}

TEST_F(EditingFixture, AFingerHighlightsItsRowUntilItLiftsOrDrags)
{
    struct Case {
        UITableViewCellSelectionStyle style;
        bool labelHighlighted;
    };
    // Both styles mark the row as highlighted and selected; the style decides only whether the
    // label follows. The second pass begins with the row still selected from the first.
    for (Case c : {Case{UITableViewCellSelectionStyleBlue, true}, Case{UITableViewCellSelectionStyleNone, false}}) {
        auto row = cell(1);
        row->setSelectionStyle(c.style);
        row->textLabel().setHighlightedTextColor(UIColor::whiteColor());
        uitest::Finger finger(*table, {100, 75});
        EXPECT_TRUE(row->isHighlighted());
        EXPECT_EQ(row->textLabel().isHighlighted(), c.labelHighlighted);
        finger.lift();
        EXPECT_FALSE(row->isHighlighted());
        EXPECT_TRUE(row->isSelected());
        EXPECT_EQ(row->textLabel().isHighlighted(), c.labelHighlighted);  // now for the selection
    }
    uitest::Finger finger(*table, {100, 25});
    EXPECT_TRUE(cell(0)->isHighlighted());
    // Twenty points are enough to turn the touch into a drag, which takes the highlight away
    // before the finger lifts.
    finger.move({100, 5});
    EXPECT_FALSE(cell(0)->isHighlighted());
    finger.lift();
}

} // namespace
