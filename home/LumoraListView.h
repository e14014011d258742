#pragma once
#include "home/StarPageMerge.h"
#include "service/BannerInfo.h"
#include "service/HttpResponseParseResultDelegate.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/QuiltView.h"
#include "platform/ui/RefreshTableView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "shell/ui/LMRefreshListLoadingView.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

class StarListCell;

// Who answers the not-logged-in panel's "立即登录".
class LumoraListLoginTarget {
public:
    virtual ~LumoraListLoginTarget() = default;
    virtual void actionLogin(lumora::UIButton* sender) = 0;
};

// One paged list of stars of one list type, in a grid of three columns: pages of 81 merged
// without duplicates, pull to refresh, the next page when the end scrolls into view, the
// loading row, the not-logged-in and no-network panels and the empty-list texts. A tap opens
// the star's live room, its user page, or the show room or its replay. The home list
// ("lumorabanner") also carries the banner and the push bar above the grid.
//
// Every answer is tagged with the list it was asked for (the generation, bumped by a type
// switch and a refresh, and the page); an answer for a list no longer shown is dropped.
class LumoraListView : public lumora::UIView,
                       public lumora::QuiltViewDataSource,
                       public lumora::QuiltViewDelegate,
                       public lumora::RefreshTableDelegate,
                       public HttpResponseParseResultDelegate {
    struct Key {};

public:
    static constexpr int kPageSize = 81;
    static constexpr int kEmptyLabelTag = 7788;
    static constexpr int kEmptyImageTag = 8989;
    static constexpr int kBannerTagBase = 1000;
    static constexpr lumora::CGFloat kCellHeight = 99;
    static constexpr double kRequestDelay = 0.2;
    static constexpr double kMoreDelay = 0.1;
    static constexpr double kPhotoDelay = 0.3;
    static constexpr double kMarqueeSeconds = 5.0;
    static constexpr double kMarqueeSkipSeconds = 4.7;
    static constexpr lumora::CGFloat kHeaderHeight = 136;
    static constexpr lumora::CGFloat kHeaderWithPushHeight = 157;

    LumoraListView(Key, const lumora::CGRect& frame);
    ~LumoraListView() override;

    // initWithFrame:type:targetlm:
    static std::shared_ptr<LumoraListView> initWithFrame(const lumora::CGRect& frame, const std::string& type,
                                                         std::weak_ptr<LumoraListLoginTarget> target);

    // The list as it stands.
    std::string type;
    StarRecords arrAnchor;
    int anchorCount() const { return static_cast<int>(arrAnchor.size()); }
    int page = 1;
    bool isLoadFinished = false;
    bool isRequestDataFinished = true;
    bool reloading = false;

    std::shared_ptr<lumora::QuiltView> m_quiltView;
    std::shared_ptr<lumora::UIView> m_aivLoadingView;
    std::shared_ptr<lumora::UIView> m_notLoginView;
    std::shared_ptr<lumora::UIView> m_noNetView;
    std::shared_ptr<lumora::RefreshTableView> refreshHeaderView;
    std::shared_ptr<LMRefreshListLoadingView> refreshFooterView;

    // The banner and the push bar (home list only).
    std::shared_ptr<lumora::UIView> m_containerView;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
    std::shared_ptr<lumora::UIView> iosPushView;
    lumora::Clock::TimePoint preStart{};
    std::vector<BannerInfo> arrBanner;
    std::vector<std::shared_ptr<lumora::UIImageView>> arrMarqueeImgView;
    std::vector<std::shared_ptr<lumora::UIImageView>> arrMarqueeProgressImgView;
    int marqueeImgCount = 0;
    int curSelMarqueeIndex = 0;
    bool isLeftMove = false;
    std::shared_ptr<lumora::Timer> timer;
    int starheadindex = 0;

    void starRequestWithType(const std::string& newType);
    void startAsynRequestStarList();
    void startAsynRequestBanner();
    void showDefaultMessage(const std::string& listType);
    void showMessage(const std::string& text);
    void setFooterView();
    void removeFooterView();
    void createHeaderView();
    void finishReloadingData();
    void beginToReloadData(int value);
    void actionReconnetNet(lumora::UIButton* sender);
    // The failure note's tap: the first page is asked again, the loading row showing meanwhile.
    void tryAgain();
    void actionLogin(lumora::UIButton* sender) {}
    void startDownloadImage(const lumora::NSIndexPath& indexPath);
    void hideLoadingRow() { m_aivLoadingView->setHidden(true); }

    // The banner and the push bar.
    void addBannerInScrollView();
    void updateMarquee();
    void bannerTapped(lumora::UIGestureRecognizer* recognizer);
    void dealWithPushMessage();
    void pushViewTap(lumora::UIGestureRecognizer* recognizer);
    void actionClosePushMsg(lumora::UIButton* sender);

    // Grid.
    int quiltViewNumberOfCells(lumora::QuiltView* quiltView) override { return anchorCount(); }
    std::shared_ptr<lumora::QuiltViewCell> quiltViewCellAtIndexPath(lumora::QuiltView* quiltView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    int quiltViewNumberOfColumns(lumora::QuiltView* quiltView) override { return 3; }
    std::optional<lumora::CGFloat> quiltViewHeightForCellAtIndexPath(lumora::QuiltView* quiltView,
                                                                     const lumora::NSIndexPath& indexPath) override
    {
        return kCellHeight;
    }
    std::optional<lumora::CGFloat> quiltViewMargin(lumora::QuiltView* quiltView,
                                                   lumora::QuiltViewMarginType marginType) override;
    void quiltViewDidSelectCellAtIndexPath(lumora::QuiltView* quiltView, const lumora::NSIndexPath& indexPath) override;
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;

    // Pull-to-refresh header.
    void refreshTableDidTrigger(lumora::RefreshTableView* view, lumora::RefreshTablePosition position) override
    {
        beginToReloadData(0);
    }
    bool refreshTableIsLoading(lumora::RefreshTableView* view) override { return reloading; }
    std::optional<std::chrono::system_clock::time_point> refreshTableLastUpdated(lumora::RefreshTableView*) override
    {
        return std::chrono::system_clock::now();
    }

    void QueryQivPlayStatusFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;

    // Leaving its superview stops the banner timer, which then no longer holds the list.
    void willMoveToSuperview(lumora::UIView* newSuperview) override;

private:
    std::shared_ptr<LumoraListView> self();
    void build(const std::string& listType, std::weak_ptr<LumoraListLoginTarget> target);
    void buildNotLoginView(std::weak_ptr<LumoraListLoginTarget> target);
    void showNotLoginPanel();
    void after(double seconds, const char* selector, void (LumoraListView::*step)());
    // Shows the no-network panel, or the toast once it shows; false when offline.
    bool checkNetwork();
    // Online: shows the grid (and banner) instead of the no-network panel; false when offline.
    bool prepareRequest();
    void mergePage(const nlohmann::json& stars);
    // A page that could not be had: one message, the loading signs end, and an empty list says
    // on the page itself why it is empty and how to try again.
    void pageFailed(const std::string& text);
    // Takes away the empty-list texts and the failure note.
    void clearNotes();
    void openStar(const std::shared_ptr<StarInfo>& star);
    void askPlayStatus(const std::string& userId, const std::string& roomId);
    lumora::UIViewController* hostController();
    void downloadPhoto(const std::shared_ptr<StarInfo>& star);
    void photoArrived(const std::shared_ptr<StarInfo>& star, const std::string& address,
                      const std::shared_ptr<lumora::UIImage>& image);
    void presentModally(const std::shared_ptr<lumora::UIViewController>& screen, bool animated);
    // The banner part of the creation and the header's layout.
    void buildBannerHeader();
    void setHeaderHeight(bool withPushBar);
    void buildPushView(const nlohmann::json& payload);
    void applyBannerReply(const nlohmann::json& reply);
    void trackBannerPage(lumora::UIScrollView* scrollView);

    std::weak_ptr<LumoraListLoginTarget> m_loginTarget;
    // A failed banner, told only when the page asked after it arrives: the page's own failure
    // is told instead, so that one message shows at a time.
    std::string m_untoldBannerFailure;
    // Bumped by every reset of the list: answers of an older generation are dropped.
    int m_generation = 0;
    // Photo addresses that failed: the default picture shows and they are not asked again.
    std::set<std::string> m_failedPhotos;
    // Photo addresses on their way.
    std::set<std::string> m_photosAsked;
};
