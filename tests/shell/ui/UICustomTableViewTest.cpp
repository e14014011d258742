#include "shell/ui/UICustomTableView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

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
            [this](auto view, double duration, UIViewAnimationCurve curve) {
                calls.push_back("open " + std::to_string(duration) + " " + std::to_string(curve));
            },
            [this, content](auto view, double duration, UIViewAnimationCurve) {
                calls.push_back(view == content ? "close with content" : "close");
            },
            [this] { calls.push_back("done"); });
        return content;
    }
};

TEST_F(FoldingTableTest, OpensUnderTheRowAndClosesOnce)
{
    auto content = open(2, 100);
    EXPECT_EQ(calls, std::vector<std::string>{"open 0.400000 0"});
    EXPECT_EQ(content->frame().origin.y, 132);
    EXPECT_EQ(table->top->frame(), CGRectMake(0, 0, 320, 132));   // already meets the content
    EXPECT_EQ(table->bottom->frame(), CGRectMake(0, 232, 320, 168)); // moved down by the content
    EXPECT_EQ(table->top->position, CGPointMake(40, 132));
    EXPECT_DOUBLE_EQ(table->top->cover->alpha(), 0.6);
    EXPECT_EQ(table->subviews().back(), table->bottom);

    auto top = table->top;
    uitest::tap(*top);
    table->closeFolder();
    uitest::tap(*table->bottom);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "close with content");
    EXPECT_EQ(top->frame(), CGRectMake(0, 0, 320, 132));
    RunLoop::main().advance(seconds(0.4));
    EXPECT_EQ(calls.back(), "done");
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(top->superview(), nullptr);
    EXPECT_EQ(content->superview(), nullptr);
    EXPECT_FALSE(table->subClassContentView);
}

TEST_F(FoldingTableTest, RowBelowTheVisibleAreaScrollsInAndBack)
{
    open(8, 100); // bottom edge at 396, 96 below the visible 300
    EXPECT_EQ(table->offsetY, 96);
    EXPECT_EQ(table->contentOffset().y, 96);
    EXPECT_EQ(table->subClassContentView->frame().origin.y, 296); // its bottom at the visible bottom
    table->closeFolder();
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(FoldingTableTest, TallContentPushesTheUpperPictureUp)
{
    struct Notch : UICustomTableViewDelegate {
        std::optional<CGFloat> tableViewXForRowAtIndexPath(UICustomTableView*, const NSIndexPath&) override { return 250; }
    };
    auto notch = std::make_shared<Notch>();
    table->folderDelegate = notch;
    auto content = open(2, 250);
    EXPECT_EQ(content->frame().origin.y, 50);
    EXPECT_EQ(table->top->frame().origin.y, -82);
    EXPECT_EQ(table->top->position.x, 250);
}

} // namespace
