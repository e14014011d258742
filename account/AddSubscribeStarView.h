#pragma once
#include "platform/foundation/Error.h"
#include "account/ConcernCell.h"
#include "platform/ui/QuiltView.h"
#include "platform/ui/RefreshTableView.h"
#include "shell/ui/ListPaging.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// The screen that reloads the subscriptions after the panel changed one.
class SubscribeRefresh {
public:
    virtual ~SubscribeRefresh() = default;
    virtual void requestSubscribeData() = 0;
};

// The panel laid over the subscription grid that adds subscriptions from the follow list: the
// followed stars as a three-column grid of cards, 15 a page, with pull-to-refresh and load-more.
// Stars already subscribed show the cancel look.
class AddSubscribeStarView : public lumora::UIView,
                             public lumora::QuiltViewDataSource,
                             public lumora::QuiltViewDelegate,
                             public lumora::RefreshTableDelegate {
public:
    static constexpr int kPageSize = 15;
    static constexpr double kFirstRequestDelay = 0.2;
    static constexpr double kReloadDelay = 0.2;

    // Builds the panel, observes the cards' notifications and, for a logged-in user, asks the
    // first page kFirstRequestDelay later.
    static std::shared_ptr<AddSubscribeStarView> make(const lumora::CGRect& frame);
    explicit AddSubscribeStarView(const lumora::CGRect& frame);
    ~AddSubscribeStarView() override;

    // The current subscriptions (entries with userId, userLogo, nickName).
    nlohmann::json arrSubscribeList = nlohmann::json::array();
    std::vector<std::shared_ptr<SubscribeStarInfo>> arrAnchor;
    int anchorCount = 0;
    bool reloading = false;
    std::shared_ptr<lumora::QuiltView> quiltView;
    std::shared_ptr<lumora::RefreshTableView> refreshHeaderView;
    std::shared_ptr<lumora::RefreshTableView> refreshFooterView;
    std::shared_ptr<lumora::UIView> m_aivLoadingView;
    std::shared_ptr<lumora::UIView> m_notLoginView;

    // The next page to ask.
    int page() const { return m_paging.page(); }
    void setRefreshDelegate(std::weak_ptr<SubscribeRefresh> delegate) { m_refreshDelegate = std::move(delegate); }
    void UpdateSubscribeList(const nlohmann::json& list);
    void startAsynRequestStarList();
    // 0: the first page again; 1: the next page; kReloadDelay later.
    void beginToReloadData(int position);
    void finishReloadingData();
    void setFooterView();
    void removeFooterView();
    void showMessage(const std::string& text);

    int quiltViewNumberOfCells(lumora::QuiltView*) override { return anchorCount; }
    std::shared_ptr<lumora::QuiltViewCell> quiltViewCellAtIndexPath(lumora::QuiltView* quiltView,
                                                                   const lumora::NSIndexPath& indexPath) override;
    int quiltViewNumberOfColumns(lumora::QuiltView*) override { return 3; }
    std::optional<lumora::CGFloat> quiltViewHeightForCellAtIndexPath(lumora::QuiltView*, const lumora::NSIndexPath&) override
    {
        return 111.5;
    }
    std::optional<lumora::CGFloat> quiltViewMargin(lumora::QuiltView*, lumora::QuiltViewMarginType marginType) override;
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;

    void refreshTableDidTrigger(lumora::RefreshTableView*, lumora::RefreshTablePosition position) override
    {
        beginToReloadData(position);
    }
    bool refreshTableIsLoading(lumora::RefreshTableView*) override { return reloading; }
    std::optional<std::chrono::system_clock::time_point> refreshTableLastUpdated(lumora::RefreshTableView*) override
    {
        return std::chrono::system_clock::now();
    }

private:
    std::shared_ptr<AddSubscribeStarView> self();
    void requestLater(double seconds);
    void pageArrived(const ListPaging::Request& request, const std::optional<std::string>& reply,
                     const std::optional<lumora::Error>& error);
    bool isSubscribed(const std::string& userId) const;
    void buildLoadingPanel();
    void buildNotLoginPanel();

    ListPaging m_paging;
    bool m_fresh = true; // the next request asks the first page
    std::weak_ptr<SubscribeRefresh> m_refreshDelegate;
};
