#pragma once
#include "gifts/VodSongPages.h"
#include "gifts/VodSongRechargeRelay.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIScrollViewDelegate.h"
#include "shell/ui/RootViewController.h"

#include <array>

// The song-request screen a live room lays over its view: the star's songs (with the search and
// typed titles) and the songs requested in this show, behind two tabs. It closes itself, from
// its back button or after a successful request.
class VodSongViewController : public RootViewController,
                              public VodSongPagesHost,
                              public VodSongRechargeRelay,
                              public lumora::UIScrollViewDelegate {
public:
    static constexpr double kCloseSeconds = 0.25;
    static constexpr double kMarkerSeconds = 0.35;
    static constexpr lumora::CGFloat kTabHeight = 30;

    ~VodSongViewController() override;

    // Set before the view loads: the tables ask for their first pages 0.1 s after it.
    void setCurStarInfo(const StarInfo& star);
    const StarInfo& curStarInfo() const { return m_curStarInfo; }

    std::array<std::shared_ptr<lumora::UIButton>, 2> segmentBtnArray;
    std::shared_ptr<lumora::UIImageView> arrowView;
    std::shared_ptr<lumora::UIView> subRootView;
    std::shared_ptr<lumora::UIScrollView> contentScrollView;
    // The lists, the search and the checks of both pages.
    std::shared_ptr<VodSongPages> pages;

    void viewDidLoad() override;
    void segmentedBtnClicked(lumora::UIButton* sender);
    void selectBtnByIndex(int index);
    void jumpToPage(int index);
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    void vodSongSuccess() { leftDrawerButtonPress(nullptr); }

    void scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView) override;

    // VodSongPagesHost
    void showSongMessage(const std::string& text) override { showMessage(text); }
    lumora::UIView& songHostView() override { return *view(); }
    std::shared_ptr<void> loginRequester() override { return shared_from_this(); }
    std::weak_ptr<VodWishRechargeDelegate> wishRecharge() override { return self(); }
    AivLoadingRow& hostLoadingRow() override { return *this; }

private:
    void createSegmentView();
    std::shared_ptr<VodSongViewController> self()
    {
        return std::static_pointer_cast<VodSongViewController>(shared_from_this());
    }

    StarInfo m_curStarInfo;
};
