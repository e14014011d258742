/*
 * Turns a pull on the header or footer strip into a delayed request to the delegate, and passes
 * the scroll view's events on to both strips. A strip's trigger sets `reloading` and picks the
 * first or the next page, and after the delay startRequest asks the delegate. The strips read
 * `reloading` back through refreshTableIsLoading, so the owner must call finishReloadingData once
 * the request has ended.
 */
#include "shell/ui/PullRefreshList.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

using namespace lumora;

void PullRefreshList::createHeaderView(UIScrollView& scrollView)
{
    if (refreshHeaderView && refreshHeaderView->superview())
        refreshHeaderView->removeFromSuperview();
    // The header is as large as the scroll view and sits directly above the content: for a height
    // of 480 its y is -480, so it shows only when the content is pulled down.
    const CGSize size = scrollView.bounds().size;
    refreshHeaderView = std::make_shared<RefreshTableView>(CGRectMake(0, -size.height, size.width, size.height),
                                                           RefreshTablePositionTop);
    refreshHeaderView->setDelegate(refreshListSelf());
    scrollView.addSubview(refreshHeaderView);
    refreshHeaderView->refreshLastUpdatedDate();
}

void PullRefreshList::removeHeaderView(UIScrollView& scrollView)
{
    removeStrip(refreshHeaderView, scrollView);
}

void PullRefreshList::setFooterView(UIScrollView& scrollView)
{
    // With 300 points of content in a 480-point view the footer starts at 480, below the visible
    // part; with 900 points it starts at 900.
    const CGFloat y = std::max(scrollView.contentSize().height, scrollView.frame().size.height);
    const CGRect frame = CGRectMake(0, y, scrollView.frame().size.width, scrollView.bounds().size.height);
    if (refreshFooterView && refreshFooterView->superview()) {
        refreshFooterView->setFrame(frame);
    } else {
        refreshFooterView = std::make_shared<RefreshTableView>(frame, RefreshTablePositionBottom);
        refreshFooterView->setDelegate(refreshListSelf());
        scrollView.addSubview(refreshFooterView);
    }
    refreshFooterView->refreshLastUpdatedDate();
}

void PullRefreshList::removeFooterView(UIScrollView& scrollView)
{
    removeStrip(refreshFooterView, scrollView);
}

// Drops a strip, and with it any inset: a bottom inset other than 0 resets the insets of all four
// edges. The pointer is emptied so that the next setFooterView makes a new strip.
void PullRefreshList::removeStrip(std::shared_ptr<RefreshTableView>& strip, UIScrollView& scrollView)
{
    if (scrollView.contentInset().bottom != 0)
        scrollView.setContentInset(UIEdgeInsets{});
    if (strip)
        strip->removeFromSuperview();
    strip.reset();
}

void PullRefreshList::beginToReloadData(int position)
{
    // Set before the delay, so that the strips already hear "loading" while the request is still
    // waiting to start.
    reloading = true;
    if (position == RefreshTablePositionBottom)
        isFreshData = false;
    else if (position == RefreshTablePositionTop)
        isFreshData = true;
    // The scheduled call holds this pointer, which keeps the screen alive until startRequest has
    // run.
    auto self = refreshListSelf();
    RunLoop::main().performAfter(seconds(kReloadDelay), self.get(), "startRequest", [self] { self->startRequest(); });
}

void PullRefreshList::startRequest()
{
    if (auto d = delegate.lock())
        d->startAsyncRequestData(isFreshData);
}

void PullRefreshList::finishReloadingData(UIScrollView& scrollView)
{
    // Cleared before the strips are told, so that a strip asking refreshTableIsLoading from that
    // call gets false.
    reloading = false;
    // The braced list holds copies of the pointers, so a strip removed during the call lives until
    // the loop ends.
    for (auto& strip : {refreshHeaderView, refreshFooterView})
        if (strip)
            strip->dataSourceDidFinishLoading(scrollView);
}

void PullRefreshList::CustomScrollViewDidScroll(UIScrollView& scrollView)
{
    for (auto& strip : {refreshHeaderView, refreshFooterView})
        if (strip)
            strip->scrollViewDidScroll(scrollView);
}

void PullRefreshList::CustomScrollViewDidEndDragging(UIScrollView& scrollView)
{
    for (auto& strip : {refreshHeaderView, refreshFooterView})
        if (strip)
            strip->scrollViewDidEndDragging(scrollView);
}

void PullRefreshList::refreshTableDidTrigger(RefreshTableView*, RefreshTablePosition position)
{
    beginToReloadData(position);
}

std::optional<std::chrono::system_clock::time_point> PullRefreshList::refreshTableLastUpdated(RefreshTableView*)
{
    return std::chrono::system_clock::now();
}
