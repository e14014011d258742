/*
 * Wraps a table as a paged list, passing the table's questions to a data source and a delegate and
 * asking the delegate for pages. Creation, a pull and a retry go through a delayed startRequest;
 * reaching or tapping the footer goes straight to askNextPage. The owner must report back:
 * finishReloadingData clears reloading, while setRequestDataFinished or nextPageFailed clears
 * isRequestingData, without which the footer asks no more. m_drags, m_settling and m_lastPage
 * together keep one drag from asking again for a page that brought nothing.
 */
#include "shell/ui/HVTableView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMRefreshListLoadingView.h"

using namespace lumora;

std::shared_ptr<HVTableView> HVTableView::initWithFrame(const CGRect& frame, UITableViewStyle style)
{
    auto view = std::make_shared<HVTableView>(Key{}, frame, style);
    // The links need a shared pointer to the list, which exists only once make_shared has
    // returned, so they are made here and not in the constructor.
    view->m_tableView->setDelegate(view);
    view->m_tableView->setDataSource(view);
    view->createHeaderView();
    view->isFreshData = true;
    view->requestLater(kFirstRequestDelay);
    return view;
}

HVTableView::HVTableView(Key, const CGRect& frame, UITableViewStyle style) : UIView(frame)
{
    const CGFloat width = frame.size.width;
    m_tableView = std::make_shared<UITableView>(CGRectMake(0, 0, width, frame.size.height), style);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    m_tableView->setAllowsSelection(true);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_tableView);

    const CGFloat textWidth = LoadingIndicator::textWidth(kLoadingText);
    // Centres a 20-point square, a 10-point gap and the text as one group. With width 320 and text
    // 80 wide, x is 105, the text starts at 135 and ends at 215, leaving 105 on the right.
    const CGFloat x = (width - 30 - textWidth) * 0.5;
    buildAivLoadingRow(CGRectMake(0, (frame.size.height - 30) * 0.5, width, 30), CGRectMake(x, 5, 20, 20),
                       CGRectMake(x + 30, 5, textWidth, 20));
    addSubview(m_aivLoadingView);
}

void HVTableView::showAivLoadingViewWithText(const std::string& text)
{
    AivLoadingRow::showAivLoadingViewWithText(text);
    aivIndicator().centre(bounds().size.width, text);
    bringAivLoadingViewToFront();
}

void HVTableView::bringAivLoadingViewToFront()
{
    bringSubviewToFront(m_aivLoadingView.get());
}

void HVTableView::createHeaderView()
{
    // Without this a second call would leave two headers in the table.
    if (refreshHeaderView && refreshHeaderView->superview())
        refreshHeaderView->removeFromSuperview();
    const CGSize size = m_tableView->bounds().size;
    // As tall as the table and placed just above the content: for a table 400 high it spans -400
    // to 0, so it shows only when the list is pulled past its top.
    refreshHeaderView = std::make_shared<RefreshTableView>(CGRectMake(0, -size.height, size.width, size.height),
                                                           RefreshTablePositionTop);
    refreshHeaderView->setDelegate(self());
    m_tableView->addSubview(refreshHeaderView);
    refreshHeaderView->refreshLastUpdatedDate();
}

void HVTableView::removeHeaderView()
{
    if (m_tableView->contentInset().bottom != 0)
        m_tableView->setContentInset(UIEdgeInsets{});
    if (refreshHeaderView)
        refreshHeaderView->removeFromSuperview();
    refreshHeaderView.reset();
}

void HVTableView::beginToReloadData(int position)
{
    reloading = true;
    // A position that is neither of the two leaves isFreshData as it was.
    if (position == RefreshTablePositionBottom)
        isFreshData = false;
    else if (position == RefreshTablePositionTop)
        isFreshData = true;
    requestLater(kReloadDelay);
}

void HVTableView::requestLater(double delay)
{
    RunLoop::main().performAfter<HVTableView>(lumora::seconds(delay), self(), "startRequest",
                                              [](HVTableView& view) { view.startRequest(); });
}

void HVTableView::startRequest()
{
    if (auto d = delegate()) {
        // isFreshData is read now, when the delay has run out, so the latest beginToReloadData
        // decides. Both callbacks are called; an owner that implements both is asked twice.
        d->startAsyncRequestData(isFreshData);
        d->hvTableViewStartAsyncRequestData(m_tableView.get(), isFreshData);
    }
}

void HVTableView::finishReloadingData()
{
    reloading = false;
    if (refreshHeaderView)
        refreshHeaderView->dataSourceDidFinishLoading(*m_tableView);
}

void HVTableView::showFailureNote(const std::string& failure, bool told)
{
    std::weak_ptr<HVTableView> weakList = self();
    const auto retry = [weakList] {
        auto list = weakList.lock();
        if (!list)
            return;
        // beginToReloadData shows nothing in the list's middle itself, so the note is exchanged
        // for the loading row here.
        EmptyListNote::show(*list, "");
        list->showAivLoadingView();
        list->beginToReloadData(RefreshTablePositionTop);
    };
    EmptyListNote::showFailure(*this, failure, retry, told);
}

void HVTableView::setTableBackgroundColor(UIColor colour)
{
    m_tableView->setBackgroundColor(colour);
}

std::shared_ptr<UITableViewCell> HVTableView::hvCellForRowAtIndexPath(const NSIndexPath& indexPath)
{
    return m_tableView->cellForRowAtIndexPath(indexPath);
}

void HVTableView::reloadData()
{
    m_tableView->reloadData();
}

void HVTableView::setHeaderView(std::shared_ptr<UIView> view)
{
    m_headerView = std::move(view);
    m_tableView->setTableHeaderView(m_headerView);
}

void HVTableView::setRequestDataFinished()
{
    // Must come before the flag is cleared, and does nothing when no next page was in flight. A
    // page asked at height 900 that fails in drag 3 is kept as {3, 900}: drag 3 cannot ask again
    // while the height stays 900, but drag 4 or a height of 1300 can.
    if (isRequestingData)
        m_lastPage = EndedPage{m_drags, m_askedAtHeight};
    isRequestingData = false;
}

void HVTableView::nextPageFailed(const std::string& failure)
{
    setRequestDataFinished();
    if (auto footer = loadingFooter())
        footer->showFailed(failure);
}

std::shared_ptr<LMRefreshListLoadingView> HVTableView::loadingFooter() const
{
    return std::dynamic_pointer_cast<LMRefreshListLoadingView>(m_footerView);
}

void HVTableView::setFooterView(std::shared_ptr<UIView> view)
{
    // One recognizer moves from footer to footer; it leaves the old view first, so that a tap
    // there no longer asks for a page.
    if (m_footerView && m_footerTap)
        m_footerView->removeGestureRecognizer(m_footerTap.get());
    m_footerView = std::move(view);
    m_tableView->setTableFooterView(m_footerView);
    if (!m_footerView)
        return;
    if (!m_footerTap) {
        auto tap = std::make_shared<UITapGestureRecognizer>();
        tap->addTarget(self(), &HVTableView::footerTapped);
        m_footerTap = tap;
    }
    m_footerView->addGestureRecognizer(m_footerTap);
}

void HVTableView::footerTapped()
{
    if (m_footerView && !isRequestingData)
        askNextPage();
}

int HVTableView::numberOfSectionsInTableView(UITableView* tableView)
{
    auto source = dataSource();
    // Without a data source the table has one section and no rows.
    return source ? source->numberOfSectionsInTableView(tableView) : 1;
}

int HVTableView::tableViewNumberOfRowsInSection(UITableView* tableView, int section)
{
    auto source = dataSource();
    return source ? source->hvTableViewNumberOfRowsInSection(tableView, section) : 0;
}

std::shared_ptr<UITableViewCell> HVTableView::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                             const NSIndexPath& indexPath)
{
    auto source = dataSource();
    return source ? source->hvTableViewCellForRowAtIndexPath(tableView, indexPath) : nullptr;
}

std::optional<CGFloat> HVTableView::tableViewHeightForRowAtIndexPath(UITableView* tableView,
                                                                     const NSIndexPath& indexPath)
{
    auto d = delegate();
    const auto height = d ? d->hvTableViewHeightForRowAtIndexPath(tableView, indexPath) : std::nullopt;
    return height.value_or(UITableView::kDefaultRowHeight);
}

void HVTableView::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    if (auto d = delegate())
        d->hvTableViewDidSelectRowAtIndexPath(tableView, indexPath);
}

bool HVTableView::tableViewCanEditRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    auto d = delegate();
    return d && d->hvTableViewCanEditRowAtIndexPath(tableView, indexPath);
}

void HVTableView::tableViewCommitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle editingStyle,
                                              const NSIndexPath& indexPath)
{
    if (auto d = delegate())
        d->hvTableViewCommitEditingStyle(tableView, editingStyle, indexPath);
}

void HVTableView::scrollViewDidScroll(UIScrollView*)
{
    // Must run before m_settling is cleared: the scroll that brings the table back within its
    // edges still counts as the finger's, the one after it does not.
    loadMoreIfAtFooter();
    m_settling = false;
    if (refreshHeaderView)
        refreshHeaderView->scrollViewDidScroll(*m_tableView);
}

void HVTableView::loadMoreIfAtFooter()
{
    if (!m_footerView || isRequestingData)
        return;
    const CGFloat height = m_tableView->contentSize().height;
    const CGFloat bottom = m_tableView->contentOffset().y + m_tableView->bounds().size.height;
    // With content 1000 high, a footer of 40 and a table of 400, an offset of 560 still returns
    // and anything beyond it goes on.
    if (bottom <= height - m_footerView->frame().size.height)
        return;
    // The drag that a page ended in without the list growing does not ask for it again.
    if (movedByFinger() && m_lastPage && m_lastPage->drag == m_drags && m_lastPage->height == height)
        return;
    askNextPage();
}

void HVTableView::askNextPage()
{
    // Without a delegate nothing is marked as in flight, so the footer works once one is set.
    auto d = delegate();
    if (!d)
        return;
    // Flag and height are set before the delegate is called, since it may end the request within
    // the call; set afterwards, the flag would stay up and block the footer.
    isRequestingData = true;
    m_askedAtHeight = m_tableView->contentSize().height;
    if (auto footer = loadingFooter())
        footer->showLoadingView();
    d->startAsyncRequestData(false);
    d->hvTableViewStartAsyncRequestData(m_tableView.get(), false);
}

bool HVTableView::movedByFinger() const
{
    return m_tableView->isDragging() || m_tableView->isDecelerating() || m_settling;
}

void HVTableView::scrollViewWillBeginDragging(UIScrollView*)
{
    // The new number no longer matches m_lastPage, which lets this drag ask again.
    ++m_drags;
    m_settling = false;
}

void HVTableView::scrollViewDidEndDragging(UIScrollView*, bool willDecelerate)
{
    if (refreshHeaderView)
        refreshHeaderView->scrollViewDidEndDragging(*m_tableView);
    // A drag let go without a glide brings the offset back within the edges at once, after this.
    const CGFloat y = m_tableView->contentOffset().y;
    // If the maximum offset is 600, a release at 640 without a glide sets this, and the scroll
    // back to 600 is then still taken as the finger's.
    m_settling = !willDecelerate && (y < m_tableView->minimumContentOffset().y || y > m_tableView->maximumContentOffset().y);
}

void HVTableView::refreshTableDidTrigger(RefreshTableView*, RefreshTablePosition position)
{
    // This sets reloading, which refreshTableIsLoading reports to the header until
    // finishReloadingData.
    beginToReloadData(position);
}

std::optional<std::chrono::system_clock::time_point> HVTableView::refreshTableLastUpdated(RefreshTableView*)
{
    return std::chrono::system_clock::now();
}
