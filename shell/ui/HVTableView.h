#pragma once
#include "platform/ui/RefreshTableView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "shell/ui/AivLoadingRow.h"
#include "shell/ui/HVTableViewDataSource.h"
#include "shell/ui/HVTableViewDelegate.h"

#include <optional>
#include <string>

class LMRefreshListLoadingView;

// The paged list: an inner plain table with a centred loading row until the first page is
// there, a pull-to-refresh header that asks for the first page again, and a load-more trigger
// at the footer, which a tap on the footer pulls too. Pages are asked of the delegate; delegate
// and data source are weak, so a list whose owner has gone asks nobody.
//
// A next page that ended without the list growing (it failed, or came empty) is not asked again
// while the finger's drag it ended in (with its glide) goes on: only a drag begun after it, a tap
// on the footer or a scroll from code asks again, so that a page that fails at once is not asked
// at every frame.
class HVTableView : public lumora::UIView,
                    public AivLoadingRow,
                    public lumora::UITableViewDataSource,
                    public lumora::UITableViewDelegate,
                    public lumora::RefreshTableDelegate {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr double kFirstRequestDelay = 0.1;
    static constexpr double kReloadDelay = 0.2;

    // Builds the list and asks for the first page kFirstRequestDelay later, so set delegate and
    // data source at once.
    static std::shared_ptr<HVTableView> initWithFrame(const lumora::CGRect& frame, lumora::UITableViewStyle style);
    HVTableView(Key, const lumora::CGRect& frame, lumora::UITableViewStyle style);

    std::shared_ptr<lumora::UITableView> m_tableView;
    std::shared_ptr<lumora::RefreshTableView> refreshHeaderView;
    bool reloading = false;
    // The next request asks for the first page (true) or the following one.
    bool isFreshData = true;
    // A load-more request is in flight; further footer triggers wait for setRequestDataFinished.
    bool isRequestingData = false;

    std::shared_ptr<HVTableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<HVTableViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<HVTableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVTableViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<lumora::UIView> headerView() const { return m_headerView; }
    std::shared_ptr<lumora::UIView> footerView() const { return m_footerView; }
    // The footer when it is the standard loading-more row, else null.
    std::shared_ptr<LMRefreshListLoadingView> loadingFooter() const;

    void showAivLoadingView() { showAivLoadingViewWithText(kLoadingText); }
    // Shows the row with the text centred anew, in front of the rows.
    void showAivLoadingViewWithText(const std::string& text);
    void bringAivLoadingViewToFront();
    void createHeaderView();
    void removeHeaderView();
    // Position 0 (header) asks for the first page, 1 (footer) for the next, kReloadDelay later.
    void beginToReloadData(int position);
    void startRequest();
    void finishReloadingData();
    // Ends the request in flight, whether its page came or not.
    void setRequestDataFinished();
    // Ends a next page that could not be had for `failure` (an error's text): the request ends,
    // and the footer stops and says what failed and that a tap on it asks again, as a new drag
    // to it does.
    void nextPageFailed(const std::string& failure);
    // Says over the list, once the passing message has gone (at once when none was `told`), that
    // its page could not be had (`failure`) and how to try again: a tap on the note asks for the
    // first page as a pull does, with the loading row up.
    void showFailureNote(const std::string& failure, bool told = true);
    void setTableBackgroundColor(lumora::UIColor colour);
    // Null when the row is not on screen.
    std::shared_ptr<lumora::UITableViewCell> hvCellForRowAtIndexPath(const lumora::NSIndexPath& indexPath);
    void reloadData();
    void setHeaderView(std::shared_ptr<lumora::UIView> view);
    // A footer arms load-more, and a tap on it asks for the next page; null disarms it.
    void setFooterView(std::shared_ptr<lumora::UIView> view);

    // The inner table's questions, forwarded to data source and delegate.
    int numberOfSectionsInTableView(lumora::UITableView* tableView) override;
    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    void tableViewCommitEditingStyle(lumora::UITableView* tableView, lumora::UITableViewCellEditingStyle editingStyle,
                                     const lumora::NSIndexPath& indexPath) override;
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(lumora::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;

    void refreshTableDidTrigger(lumora::RefreshTableView* view, lumora::RefreshTablePosition position) override;
    bool refreshTableIsLoading(lumora::RefreshTableView* view) override { return reloading; }
    std::optional<std::chrono::system_clock::time_point> refreshTableLastUpdated(lumora::RefreshTableView* view) override;

private:
    std::shared_ptr<HVTableView> self() { return std::static_pointer_cast<HVTableView>(shared_from_this()); }
    void requestLater(double seconds);
    void loadMoreIfAtFooter();
    void askNextPage();
    void footerTapped();
    // The table moves under a finger, glides after one or settles back within its edges.
    bool movedByFinger() const;

    // The last next page that ended: the drag under way then, and the content's height when it
    // was asked (the list has not grown from it while the height is the same).
    struct EndedPage {
        int drag;
        lumora::CGFloat height;
    };

    std::weak_ptr<HVTableViewDataSource> m_dataSource;
    std::weak_ptr<HVTableViewDelegate> m_delegate;
    std::shared_ptr<lumora::UIView> m_headerView;
    std::shared_ptr<lumora::UIView> m_footerView;
    std::shared_ptr<lumora::UIGestureRecognizer> m_footerTap;
    int m_drags = 0; // drags begun
    bool m_settling = false;
    lumora::CGFloat m_askedAtHeight = 0;
    std::optional<EndedPage> m_lastPage;
};
