// A table of 1,000 rows with reusable cells: reload and lay out, then scroll from top to bottom.
#include "platform/ui/UITableView.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace lumora;

namespace {

// Measures a table view with reused cells and two row heights. One object serves as both data
// source and delegate, and each benchmark builds its own table around it, laid out once before
// timing. One benchmark reloads in place; the other moves the offset in 20-point steps with a
// layout after each.
class ThousandRows : public UITableViewDataSource, public UITableViewDelegate {
public:
    int tableViewNumberOfRowsInSection(UITableView*, int) override { return 1000; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table, const NSIndexPath& ip) override
    {
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
        // Set on reused cells too, as they still carry an earlier row's text.
        cell->textLabel().setText("第 " + std::to_string(ip.row) + " 行");
        return cell;
    }
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath& ip) override
    {
        // Rows 0, 3, 6 and so on are 60 high: 334 rows of 60 and 666 of 44 make 49,344 points.
        return ip.row % 3 ? 44.0 : 60.0;
    }
};

struct Table {
    // Declared before the table, so it is destroyed after it.
    std::shared_ptr<ThousandRows> rows = std::make_shared<ThousandRows>();
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 568));
    Table()
    {
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
    }
};

void BM_TableReload(benchmark::State& state)
{
    Table t;
    for (auto _ : state) {
        t.table->reloadData();
        t.table->layoutIfNeeded();
        benchmark::DoNotOptimize(t.table->visibleCells().size());
    }
}
BENCHMARK(BM_TableReload)->Unit(benchmark::kMicrosecond);

void BM_TableScrollThrough(benchmark::State& state)
{
    Table t;
    const CGFloat end = t.table->contentSize().height - 568;
    for (auto _ : state) {
        for (CGFloat y = 0; y <= end; y += 20) {
            t.table->setContentOffset({0, y});
            t.table->layoutIfNeeded();
        }
        // Returns to the top so that each iteration covers the same path; this jump is timed as
        // well.
        t.table->setContentOffset({0, 0});
        t.table->layoutIfNeeded();
    }
    state.counters["steps"] = end / 20;
}
BENCHMARK(BM_TableScrollThrough)->Unit(benchmark::kMillisecond);

} // namespace
