#pragma once
#include "shell/ui/LMBaseViewController.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

#include <memory>
#include <string>

class LMDrawerController;

// The first-launch guide: three full-screen pictures paged side by side, three page dots, and a
// start button on the last page that records the guide as seen, fades it out and hands the
// window over to the root drawer.
class GuideViewController : public LMBaseViewController, public lumora::UIScrollViewDelegate {
public:
    static constexpr int kPageCount = 3;
    static constexpr double kFadeDuration = 1.0;
    static constexpr double kDrawerDelay = 0.3;
    static constexpr const char* kCurrentDot = "curpageicon.png";
    static constexpr const char* kOtherDot = "otherpageicon.png";

    std::shared_ptr<lumora::UIScrollView> pageScrollView;
    std::shared_ptr<lumora::UIView> subView;
    std::shared_ptr<lumora::UIImageView> guideImgView1;
    std::shared_ptr<lumora::UIImageView> guideImgView2;
    std::shared_ptr<lumora::UIImageView> guideImgView3;
    std::shared_ptr<lumora::UIImageView> firstPageImgView;
    std::shared_ptr<lumora::UIImageView> secondPageImgView;
    std::shared_ptr<lumora::UIImageView> thirdPageImgView;
    std::shared_ptr<lumora::UIButton> startBtn;

    // The page whose dot is shown large.
    int curpage() const { return m_curpage; }
    // The drawer built for the hand-over, kept until the window takes it.
    std::shared_ptr<LMDrawerController> mmDrawerController() const { return m_mmDrawerController; }

    void loadView() override;
    void viewDidLoad() override;
    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void actionStart(lumora::UIButton* sender);
    void startLoadMainpage();
    void animationFinished(bool finished);

private:
    void showDots(int page);

    int m_curpage = 0;
    std::shared_ptr<LMDrawerController> m_mmDrawerController;
};
