/*
 * Checks a list view that wraps a table and asks its owner for pages of rows. One recording object
 * serves as both delegate and data source. A test moves the run loop forward, scrolls, drags or
 * taps, and then compares what was asked with what it expects. Requests come from a timer started
 * at creation, from scrolling to the footer and from pulling the header. Each test answers by
 * hand, calling setRequestDataFinished or finishReloadingData, because the list holds back further
 * next-page requests until it is told the last one ended.
 */
#include "shell/ui/HVTableView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace lumora;

// Records the page requests of the list, in either form.
struct Requests : HVTableViewDelegate, HVTableViewDataSource {
    // The list sends each request through both callbacks, so the two vectors grow together; the
    // tests compare them to see that neither form is skipped or doubled.
    std::vector<bool> plain;                                  // startAsyncRequestData
    std::vector<std::pair<UITableView*, bool>> withTable;     // hvTableViewStartAsyncRequestData
    int rows = 3;

    void startAsyncRequestData(bool fresh) override { plain.push_back(fresh); }
    void hvTableViewStartAsyncRequestData(UITableView* table, bool fresh) override { withTable.push_back({table, fresh}); }
    int hvTableViewNumberOfRowsInSection(UITableView*, int) override { return rows; }
    std::shared_ptr<UITableViewCell> hvTableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
    {
        return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
    }
};

struct HVTableViewTest : testing::Test {
    std::shared_ptr<HVTableView> list = HVTableView::initWithFrame(CGRectMake(0, 0, 320, 400), UITableViewStylePlain);
    std::shared_ptr<Requests> owner = std::make_shared<Requests>();

    // The list was already built by the member initialiser, so its first-page delay is pending by
    // now. Setting the owner here is still in time, because the request looks for its delegate
    // only when the delay ends.
    void SetUp() override
    {
        list->setDelegate(owner);
        list->setDataSource(owner);
    }
    // Moves the content directly, with no touch involved, so the footer check is reached through
    // the offset change alone. Each call passes a new y, so that there is a real change to react
    // to.
    void scrollTo(CGFloat y) { list->m_tableView->setContentOffset(CGPointMake(0, y)); }
};

TEST_F(HVTableViewTest, FirstPageAskedATenthOfASecondAfterCreation)
{
    // Stops just short of the 0.1 second delay; the next step of 0.01 completes it. Together they
    // pin the delay from both sides.
    RunLoop::main().advance(seconds(0.09));
    EXPECT_TRUE(owner->plain.empty());
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(owner->plain, std::vector<bool>{true});
    ASSERT_EQ(owner->withTable.size(), 1u);
    // The table handed to the owner is the inner one that holds the rows, not the list around it.
    EXPECT_EQ(owner->withTable[0].first, list->m_tableView.get());
    EXPECT_TRUE(owner->withTable[0].second);
}

// An owner that goes before the first page leaves requests that reach nobody; the record of
// what was asked outlives the owner so the test can read it.
TEST_F(HVTableViewTest, OwnerGoneBeforeTheFirstPageIsNotAsked)
{
    // Both forms are overridden to raise the same counter, so a request in either one would show.
    // The base recording is bypassed, since its vectors die with the owner.
    struct CountingOwner : Requests {
        std::shared_ptr<int> asked;
        void startAsyncRequestData(bool) override { ++*asked; }
        void hvTableViewStartAsyncRequestData(UITableView*, bool) override { ++*asked; }
    };
    auto asked = std::make_shared<int>(0);
    auto counting = std::make_shared<CountingOwner>();
    counting->asked = asked;
    list->setDelegate(counting);
    list->setDataSource(counting);
    // The weak pointer proves that the list does not keep its owner alive: after the reset below
    // nothing else may hold it. If either setter kept a strong reference, the assertion would stop
    // the test here.
    std::weak_ptr<CountingOwner> gone = counting;
    counting.reset();
    ASSERT_TRUE(gone.expired());

    // One second is well past the 0.1 second first-page delay, and the second wait is well past
    // the 0.2 second reload delay, so both timers run out with no owner to call.
    RunLoop::main().advance(seconds(1));
    list->beginToReloadData(RefreshTablePositionTop);
    RunLoop::main().advance(seconds(1));
    EXPECT_EQ(*asked, 0);
    EXPECT_EQ(list->delegate(), nullptr);
}

TEST_F(HVTableViewTest, LoadingRowCentredAndSpinning)
{
    // The spinner of 20, a gap of 10 and the text of width w are centred as one block, hence 30 +
    // w taken from 320. The row itself is 30 high in a list of 400, so its top is (400 - 30) / 2 =
    // 185.
    const CGFloat w = LoadingIndicator::textWidth("正在载入...");
    const CGFloat x = (320 - 30 - w) * 0.5;
    EXPECT_EQ(list->m_aivLoadingView->frame(), CGRectMake(0, 185, 320, 30));
    EXPECT_EQ(list->m_activityIndicator->frame(), CGRectMake(x, 5, 20, 20));
    EXPECT_TRUE(list->m_activityIndicator->isAnimating());
    EXPECT_EQ(list->m_aivLoadingLabel->frame(), CGRectMake(x + 30, 5, w, 20));

    list->hideAivLoadingView();
    EXPECT_TRUE(list->m_aivLoadingView->isHidden());
    EXPECT_FALSE(list->m_activityIndicator->isAnimating());

    // An empty text has no width, so only the 30 points of spinner and gap are centred: (320 - 30)
    // / 2 = 145, and the label starts at 145 + 30 = 175. Showing the row also has to start from
    // the hidden state left above and bring it in front of the other subviews.
    list->showAivLoadingViewWithText("");
    EXPECT_FALSE(list->m_aivLoadingView->isHidden());
    EXPECT_EQ(list->m_activityIndicator->frame().origin.x, 145);
    EXPECT_EQ(list->m_aivLoadingLabel->frame(), CGRectMake(175, 5, 0, 20));
    EXPECT_EQ(list->subviews().back(), list->m_aivLoadingView);
}

TEST_F(HVTableViewTest, FooterAsksForTheNextPageOnceUntilFinished)
{
    // Lets the first page go out and then forgets it, so that the records below hold next-page
    // requests only.
    RunLoop::main().advance(seconds(0.1));
    owner->plain.clear();
    owner->withTable.clear();
    list->reloadData();

    scrollTo(1); // no footer: nothing
    EXPECT_TRUE(owner->plain.empty());

    list->setFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 320, 30)));
    scrollTo(2);
    // The footer is still in view, but the request made at offset 2 has not been finished, so this
    // move must add nothing.
    scrollTo(3);
    EXPECT_EQ(owner->plain, std::vector<bool>{false});
    EXPECT_EQ(owner->withTable.size(), 1u);
    EXPECT_TRUE(list->isRequestingData);

    // Finishing opens the way for one more request; the next offset change makes it, not this
    // call.
    list->setRequestDataFinished();
    scrollTo(4);
    EXPECT_EQ(owner->plain, (std::vector<bool>{false, false}));

    list->setRequestDataFinished();
    // Without a footer there is no next page to ask for, even though no request is pending any
    // more. The count therefore stays at 2.
    list->setFooterView(nullptr);
    scrollTo(5);
    EXPECT_EQ(owner->plain.size(), 2u);
}

// A next page that fails at once (a refused connection) is asked again by a drag begun after
// the failure or a tap on the footer, never by the frames of the drag it failed in, its glide
// or its settling back; a page that does come lets the same drag go on to the next one.
TEST(HVTableViewLoadMoreTest, AFailedNextPageIsAskedAgainOnlyByANewDragOrATapOnTheFooter)
{
    // Answers a next page inside the request itself, the hardest case for the list: by the time
    // the call returns, the request is already finished and later frames of the same drag could
    // ask again. The list is held weakly, so the owner does not prolong its life.
    struct FailingNextPages : Requests {
        std::weak_ptr<HVTableView> list;
        bool pagesCome = false;
        void startAsyncRequestData(bool fresh) override
        {
            Requests::startAsyncRequestData(fresh);
            auto shown = list.lock();
            // The first page is recorded and left at that; only next pages succeed or fail here.
            if (fresh || !shown)
                return;
            if (pagesCome) {
                // The rows are added and reloaded before the request is finished, so the list is
                // already longer when it may ask again. With 13 rows the footer shows past 13 * 44
                // - 400 = 172, which a drag of 300 points reaches. With 16 it shows past 304,
                // which the drag cannot reach. One drag therefore asks twice, not three times.
                rows += 3;
                shown->reloadData();
            }
            shown->setRequestDataFinished();
        }
    };
    using Step = std::function<void(HVTableView&, FailingNextPages&)>;
    // Ten rows of 44 and a footer of 30 in 400 points: the footer shows past an offset of 40.
    const Step dragToTheEnd = [](HVTableView& list, FailingNextPages&) {
        // The finger goes up 300 points in many small moves. The footer comes into view after the
        // first 40 or so, which leaves plenty of later frames that could wrongly repeat the
        // request.
        uitest::drag(*list.m_tableView, {160, 350}, {160, 50}, 30);
    };
    const Step flingToTheEnd = [](HVTableView& list, FailingNextPages&) {
        // The finger covers only 150 points, but that is already past the 40 where the footer
        // shows, so the failure falls within the drag and the glide follows it.
        uitest::drag(*list.m_tableView, {160, 350}, {160, 200}, 10, 0.01);
        RunLoop::main().advance(seconds(3)); // the glide runs on past the end and back
    };
    const Step tapTheFooter = [](HVTableView& list, FailingNextPages&) { uitest::tap(*list.footerView()); };
    const Step pagesComeBack = [](HVTableView&, FailingNextPages& owner) { owner.pagesCome = true; };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Counts only requests with fresh false; the first page comes on top of it, which is why
        // the withTable check adds 1.
        size_t asked; // next pages asked in all
    } cases[] = {
        {"one drag of many frames at the end", {dragToTheEnd}, 1},
        {"a fling that glides past the end and back", {flingToTheEnd}, 1},
        {"a new drag to the end", {dragToTheEnd, dragToTheEnd}, 2},
        {"a tap on the footer", {dragToTheEnd, tapTheFooter}, 2},
        {"a tap, then the drag after it", {dragToTheEnd, tapTheFooter, dragToTheEnd}, 3},
        {"pages that come: one drag goes on from page to page", {pagesComeBack, dragToTheEnd}, 2},
    };
    for (const auto& c : cases) {
        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
        auto list = HVTableView::initWithFrame(CGRectMake(0, 0, 320, 400), UITableViewStylePlain);
        auto owner = std::make_shared<FailingNextPages>();
        // Each case builds its own window, list and owner, so a failure remembered by one list
        // cannot affect the next case. The owner needs its link to the list before any next page
        // is asked, or it would return without answering.
        owner->list = list;
        owner->rows = 10;
        list->setDelegate(owner);
        list->setDataSource(owner);
        window->addSubview(list);
        window->makeKeyAndVisible();
        // The first page goes out while there is no footer yet, so nothing but that one fresh
        // request can be recorded before the steps begin.
        RunLoop::main().advance(seconds(HVTableView::kFirstRequestDelay));
        list->reloadData();
        list->setFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 320, 30)));
        for (const auto& step : c.steps)
            step(*list, *owner);
        EXPECT_EQ(std::count(owner->plain.begin(), owner->plain.end(), false), c.asked) << c.what;
        EXPECT_EQ(owner->withTable.size(), c.asked + 1) << c.what << ": the first page, then the next ones";
        // Every next page was answered, by failure or by rows, so no request may be left open.
        EXPECT_FALSE(list->isRequestingData) << c.what;
    }
}

TEST_F(HVTableViewTest, ReloadAsksTwoTenthsOfASecondAfterTheTrigger)
{
    RunLoop::main().advance(seconds(0.1));
    // Position 1 is the footer's trigger and asks for a next page; position 0 is the header's and
    // asks for a fresh one. The second pass starts while reloading is still set from the first, as
    // finishReloadingData is called only after the loop.
    for (auto [position, fresh] : {std::pair{1, false}, {0, true}}) {
        owner->plain.clear();
        list->beginToReloadData(position);
        EXPECT_TRUE(list->reloading);
        RunLoop::main().advance(seconds(0.19));
        EXPECT_TRUE(owner->plain.empty());
        RunLoop::main().advance(seconds(0.01));
        EXPECT_EQ(owner->plain, std::vector<bool>{fresh}) << position;
    }
    list->finishReloadingData();
    EXPECT_FALSE(list->reloading);
}

TEST_F(HVTableViewTest, PullingTheHeaderReloadsTheFirstPage)
{
    RunLoop::main().advance(seconds(0.1));
    owner->plain.clear();
    // Cleared beforehand so that the fresh request seen below has to come from the pull and not
    // from a value left by the first page.
    list->isFreshData = false;
    // Pulls the content down by 150 points from its top and lets go. The release starts the
    // reload, and the request follows 0.2 seconds later like that of a direct trigger.
    uitest::drag(*list->m_tableView, CGPointMake(160, 50), CGPointMake(160, 200));
    EXPECT_TRUE(list->reloading);
    EXPECT_TRUE(list->refreshTableIsLoading(list->refreshHeaderView.get()));
    RunLoop::main().advance(seconds(0.2));
    EXPECT_EQ(owner->plain, std::vector<bool>{true});

    list->finishReloadingData();
    EXPECT_EQ(list->refreshHeaderView->state(), RefreshTableView::State::Normal);
}

TEST_F(HVTableViewTest, HeaderAboveTheRowsUntilRemoved)
{
    // The header is as tall as the list and ends where the first row starts, so it stays out of
    // sight until the content is pulled down.
    EXPECT_EQ(list->refreshHeaderView->frame(), CGRectMake(0, -400, 320, 400));
    EXPECT_EQ(list->refreshHeaderView->superview(), list->m_tableView.get());
    // Keeps the old header alive so its superview can still be read after createHeaderView has put
    // a new one in its place.
    auto old = list->refreshHeaderView;
    list->createHeaderView();
    EXPECT_EQ(old->superview(), nullptr);

    // Stands for the inset a header leaves while it is loading. Removing the header must clear all
    // four sides, or the rows would stay pushed down.
    list->m_tableView->setContentInset(UIEdgeInsets{60, 0, 10, 0});
    list->removeHeaderView();
    EXPECT_EQ(list->m_tableView->contentInset(), UIEdgeInsets{});
    EXPECT_FALSE(list->refreshHeaderView);
}

TEST_F(HVTableViewTest, TableQuestionsAnsweredByDefault)
{
    struct RowsOnly : HVTableViewDataSource {
        int hvTableViewNumberOfRowsInSection(UITableView*, int) override { return 2; }
        std::shared_ptr<UITableViewCell> hvTableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
        {
            return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
        }
    };
    struct Tall : HVTableViewDelegate {
        // The answer is optional, so a delegate can leave the height to the list, which then uses
        // 44.
        std::optional<CGFloat> hvTableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&) override
        {
            return 67;
        }
    };
    auto rows = std::make_shared<RowsOnly>();
    list->setDataSource(rows);
    list->setDelegate(std::make_shared<HVTableViewDelegate>());
    auto table = list->m_tableView.get();
    EXPECT_EQ(list->numberOfSectionsInTableView(table), 1);
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 0}), 44);
    // Kept in a variable because the list does not hold its delegate alive.
    auto tall = std::make_shared<Tall>();
    list->setDelegate(tall);
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 0}), 67);
    list->reloadData();
    // Two rows of 67 make 134, so the delegate's height reaches the table's layout and not just
    // the direct question above.
    EXPECT_EQ(list->m_tableView->contentSize().height, 134);
    EXPECT_TRUE(list->hvCellForRowAtIndexPath({0, 1}));
    // Rows count from 0, so with two rows index 2 is one past the end and gives no cell.
    EXPECT_FALSE(list->hvCellForRowAtIndexPath({0, 2}));
}

TEST_F(HVTableViewTest, DeleteButtonCommitsThroughTheDelegate)
{
    // Every row but the first may be deleted; a commit drops the row and tells the table.
    struct Deletable : HVTableViewDelegate, HVTableViewDataSource {
        std::vector<std::string> names{"甲", "乙", "丙"};
        std::vector<std::pair<UITableView*, int>> commits;
        int hvTableViewNumberOfRowsInSection(UITableView*, int) override { return static_cast<int>(names.size()); }
        std::shared_ptr<UITableViewCell> hvTableViewCellForRowAtIndexPath(UITableView*, const NSIndexPath&) override
        {
            return std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
        }
        bool hvTableViewCanEditRowAtIndexPath(UITableView*, const NSIndexPath& indexPath) override
        {
            return indexPath.row > 0;
        }
        void hvTableViewCommitEditingStyle(UITableView* table, int style, const NSIndexPath& indexPath) override
        {
            commits.push_back({table, style});
            // The name goes first, so that the row count the data source gives already matches the
            // table after the deletion.
            names.erase(names.begin() + indexPath.row);
            table->deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
        }
    };
    auto table = list->m_tableView;
    list->reloadData();
    EXPECT_FALSE(table->canEditRowAtIndexPath({0, 1})); // the owner does not answer: not editable

    auto rows = std::make_shared<Deletable>();
    list->setDelegate(rows);
    list->setDataSource(rows);
    list->reloadData();
    // The first row refuses editing, so the request to show its button must leave no row marked.
    table->showDeleteConfirmationForRowAtIndexPath({0, 0});
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());

    table->showDeleteConfirmationForRowAtIndexPath({0, 1});
    // The button is found by its title and tapped as a user would, so the commit travels from the
    // table through the list to the delegate.
    auto button = uitest::findByText(*table, UITableView::kDeleteButtonTitle);
    ASSERT_TRUE(button);
    uitest::tap(*button);
    ASSERT_EQ(rows->commits.size(), 1u);
    EXPECT_EQ(rows->commits[0], (std::pair<UITableView*, int>{table.get(), UITableViewCellEditingStyleDelete}));
    EXPECT_EQ(rows->names, (std::vector<std::string>{"甲", "丙"}));
    // Lets the row animation end before the table is measured: two rows of 44 make 88.
    RunLoop::main().advance(seconds(UITableView::kRowAnimationDuration));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->contentSize().height, 88);
}

} // namespace
