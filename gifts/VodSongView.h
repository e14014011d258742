#pragma once
#include "gifts/VodSongPages.h"
#include "gifts/VodSongRechargeRelay.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "shell/ui/RefreshListView.h"
#include "shell/ui/RefreshListViewDelegate.h"

// The song request as a panel a host lays over its own content: the same two pages as the
// screen, whose tabs follow the scroll position; the requested songs load afresh every time
// their page becomes current. It removes itself when closed or after a successful request.
class VodSongView : public RefreshListView,
                    public RefreshListViewDelegate,
                    public VodSongPagesHost,
                    public VodSongRechargeRelay,
                    public lumora::UIScrollViewDelegate {
public:
    static constexpr double kCloseSeconds = 0.25;
    static constexpr double kMarkerSeconds = 0.35;

    // Builds the panel; call updateData at once, the lists ask for their pages 0.1 s later.
    static std::shared_ptr<VodSongView> initWithFrame(const lumora::CGRect& frame);
    using RefreshListView::RefreshListView; // use initWithFrame, which also builds the panel
    ~VodSongView() override;

    void updateData(const StarInfo& star);

    int curTabIndex = 0;
    StarInfo m_curStarItem;
    std::shared_ptr<lumora::UIButton> m_tabBtn1, m_tabBtn2;
    std::shared_ptr<lumora::UILabel> m_tabTitle1, m_tabTitle2;
    std::shared_ptr<lumora::UIImageView> m_arrowImgView;
    std::shared_ptr<lumora::UIScrollView> m_scrollView;
    // The lists, the search and the checks of both pages.
    std::shared_ptr<VodSongPages> pages;

    void actionDown(lumora::UIButton* sender);
    void actionDragExit(lumora::UIButton* sender);
    void actionVod(lumora::UIButton*);
    void actionVoded(lumora::UIButton*);
    void resetScrollViewOffset(lumora::CGFloat x);
    void changeSelectedBtnImg(int page);
    void startMoveAnimation(lumora::CGFloat x);
    void actionBack(lumora::UIButton* sender) override;
    void vodSongSuccess() { actionBack(nullptr); }

    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;

    // VodSongPagesHost
    void showSongMessage(const std::string& text) override { showMessage(text); }
    lumora::UIView& songHostView() override { return *this; }
    std::shared_ptr<void> loginRequester() override { return shared_from_this(); }
    std::weak_ptr<VodWishRechargeDelegate> wishRecharge() override { return self(); }
    AivLoadingRow& hostLoadingRow() override { return *this; }

private:
    void build();
    void colourTitles(int page);
    std::shared_ptr<VodSongView> self() { return std::static_pointer_cast<VodSongView>(shared_from_this()); }

};
