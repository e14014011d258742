#pragma once
#include "platform/ui/RefreshTableView.h"
#include "shell/ui/RefreshListViewDelegate.h"

#include <memory>

// A pull-to-refresh header and a pull-up load-more footer over a scroll view that the screen
// owns. The screen forwards its scroll view's did-scroll and did-end-dragging events, makes
// the header once the scroll view exists, moves the footer below each page that may be followed
// by more, removes it after the last, and says when a request has finished.
class PullRefreshList : public lumora::RefreshTableDelegate {
public:
    static constexpr double kReloadDelay = 0.2;

    std::shared_ptr<lumora::RefreshTableView> refreshHeaderView;
    std::shared_ptr<lumora::RefreshTableView> refreshFooterView;
    bool reloading = false;
    // The next request asks for the first page (true) or the following one.
    bool isFreshData = false;
    std::weak_ptr<RefreshListViewDelegate> delegate;

    void createHeaderView(lumora::UIScrollView& scrollView);
    void removeHeaderView(lumora::UIScrollView& scrollView);
    // The footer's top is the content's end, or the scroll view's height when that is larger.
    void setFooterView(lumora::UIScrollView& scrollView);
    void removeFooterView(lumora::UIScrollView& scrollView);
    // Position 0 (header) asks for the first page, 1 (footer) for the next, kReloadDelay later.
    void beginToReloadData(int position);
    void startRequest();
    void finishReloadingData(lumora::UIScrollView& scrollView);
    void CustomScrollViewDidScroll(lumora::UIScrollView& scrollView);
    void CustomScrollViewDidEndDragging(lumora::UIScrollView& scrollView);

    void refreshTableDidTrigger(lumora::RefreshTableView* view, lumora::RefreshTablePosition position) override;
    bool refreshTableIsLoading(lumora::RefreshTableView* view) override { return reloading; }
    std::optional<std::chrono::system_clock::time_point> refreshTableLastUpdated(lumora::RefreshTableView* view) override;

protected:
    // The screen itself, kept alive by a pending request and handed to header and footer.
    virtual std::shared_ptr<PullRefreshList> refreshListSelf() = 0;

private:
    static void removeStrip(std::shared_ptr<lumora::RefreshTableView>& strip, lumora::UIScrollView& scrollView);
};
