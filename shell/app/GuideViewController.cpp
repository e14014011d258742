/*
 * Shows the guide pages and passes the window on to the main interface. loadView builds the views
 * and viewDidLoad places them; scrolling then only changes the dots, which lie on the root view
 * and so stay in front while the pages pass beneath. The start button sets two timed steps going:
 * the drawer is built 0.3 seconds into a fade of one second, and the end of the fade puts it into
 * the window. The drawer must exist by then, or the window keeps its present root.
 */
#include "shell/app/GuideViewController.h"

#include "shell/app/LMDrawerController.h"
#include "shell/app/LaunchKeys.h"
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

using namespace lumora;

namespace {

// Where each dot stands for each current page; the current page's dot is the large one.
constexpr CGFloat kDotX[GuideViewController::kPageCount][GuideViewController::kPageCount] = {
    {96, 154, 204}, {96, 146, 214}, {96, 146, 196}};
constexpr CGFloat kLargeDot = 28;
constexpr CGFloat kSmallDot = 10;
// The large dots' line above the bottom; the small ones sit 9 points lower, centred on it.
constexpr CGFloat kDotLineFromBottom = 90;
constexpr CGFloat kSmallDotDrop = 9;

} // namespace

void GuideViewController::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    setView(std::make_shared<UIView>(screen));
    pageScrollView = std::make_shared<UIScrollView>(screen);
    pageScrollView->setPagingEnabled(true);
    pageScrollView->setBounces(false);
    pageScrollView->setShowsHorizontalScrollIndicator(false);
    pageScrollView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(pageScrollView);

    guideImgView1 = std::make_shared<UIImageView>();
    guideImgView2 = std::make_shared<UIImageView>();
    subView = std::make_shared<UIView>();
    guideImgView3 = std::make_shared<UIImageView>();
    pageScrollView->addSubview(guideImgView1);
    pageScrollView->addSubview(guideImgView2);
    pageScrollView->addSubview(subView);
    // The third picture and the start button share one container, so the button scrolls in with
    // the last page.
    subView->addSubview(guideImgView3);

    startBtn = std::make_shared<UIButton>();
    startBtn->setBackgroundImage(UIImage::imageNamed("guidestartbtn"), UIControlStateNormal);
    startBtn->setTitle("立即体验", UIControlStateNormal);
    startBtn->setTitleColor(UIColor::rgb255(234, 88, 12), UIControlStateNormal);
    startBtn->titleLabel().setFont(UIFont::boldSystemFontOfSize(20));
    subView->addSubview(startBtn);

    firstPageImgView = std::make_shared<UIImageView>();
    secondPageImgView = std::make_shared<UIImageView>();
    thirdPageImgView = std::make_shared<UIImageView>();
    view()->addSubview(firstPageImgView);
    view()->addSubview(secondPageImgView);
    view()->addSubview(thirdPageImgView);
}

void GuideViewController::viewDidLoad()
{
    // shared_from_this works only once a shared pointer owns the controller, so it must not be
    // created on the stack.
    auto self = std::static_pointer_cast<GuideViewController>(shared_from_this());
    pageScrollView->setDelegate(self);
    startBtn->addTarget(self, &GuideViewController::actionStart, UIControlEventTouchUpInside);

    m_mmDrawerController = nullptr;
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat w = screen.size.width, h = screen.size.height;
    pageScrollView->setContentSize(CGSizeMake(kPageCount * w, h));
    view()->setFrame(CGRectMake(0, 0, w, h));
    pageScrollView->setFrame(CGRectMake(0, 0, w, h));
    // 640 is two widths of 320, which puts the container exactly on the third page of a 320-point
    // screen.
    subView->setFrame(CGRectMake(640, 0, w, h));
    guideImgView1->setFrame(CGRectMake(0, 0, w, h));
    guideImgView2->setFrame(CGRectMake(w, 0, w, h));
    guideImgView3->setFrame(CGRectMake(0, 0, w, h));

    // The phone's screen is always the 4-inch one, whose pictures and places these are.
    showDots(0);
    guideImgView1->setImage(UIImage::imageNamed("guidepage51.jpg"));
    guideImgView2->setImage(UIImage::imageNamed("guidepage52.jpg"));
    guideImgView3->setImage(UIImage::imageNamed("guidepage53.jpg"));
    startBtn->setFrame(CGRectMake(65, 385, 191, 70));
}

void GuideViewController::scrollViewDidScroll(UIScrollView* scrollView)
{
    const CGFloat w = UIScreen::mainScreen().bounds().size.width;
    // The page changes at the halfway mark: with a width of 320, an offset of 159 gives 0, 160
    // gives 1 and 480 gives 2.
    const int page = static_cast<int>(std::floor((scrollView->contentOffset().x - w / 2) / w)) + 1;
    // The range check keeps the index inside the dot table; the first test skips the work while
    // the page stays the same.
    if (page == m_curpage || page < 0 || page >= kPageCount)
        return;
    m_curpage = page;
    showDots(page);
}

void GuideViewController::showDots(int page)
{
    // On a screen 568 points high the line is 478. The large dot's middle is then 478 + 14 = 492
    // and a small one's 487 + 5 = 492.
    const CGFloat line = UIScreen::mainScreen().bounds().size.height - kDotLineFromBottom;
    UIImageView* dots[kPageCount] = {firstPageImgView.get(), secondPageImgView.get(), thirdPageImgView.get()};
    for (int i = 0; i < kPageCount; ++i) {
        const bool current = i == page;
        const CGFloat x = kDotX[page][i];
        dots[i]->setFrame(current ? CGRectMake(x, line, kLargeDot, kLargeDot)
                                  : CGRectMake(x, line + kSmallDotDrop, kSmallDot, kSmallDot));
        dots[i]->setImage(UIImage::imageNamed(current ? kCurrentDot : kOtherDot));
    }
}

void GuideViewController::actionStart(UIButton* sender)
{
    // A second tap during the fade would start the hand-over again.
    startBtn->setEnabled(false);
    auto& defaults = UserDefaults::standardUserDefaults();
    // Stored before the fade, so that leaving the client during it still counts as having seen the
    // guide.
    defaults.setBool(true, LaunchKeys::everLaunched);
    defaults.synchronize();

    auto self = std::static_pointer_cast<GuideViewController>(shared_from_this());
    auto guide = view();
    // The completion holds the controller itself, which keeps it alive until the fade has ended.
    UIView::animateWithDuration(kFadeDuration, 0, UIViewAnimationOptionCurveEaseIn, [guide] { guide->setAlpha(0); },
                                [self](bool finished) { self->animationFinished(finished); });
    RunLoop::main().performAfter<GuideViewController>(seconds(kDrawerDelay), self, "startLoadMainpage",
                                                      [](GuideViewController& g) { g.startLoadMainpage(); });
}

void GuideViewController::startLoadMainpage()
{
    if (auto app = LumoraAppDelegate::shared())
        m_mmDrawerController = app->createMMDrawerController();
}

void GuideViewController::animationFinished(bool finished)
{
    UIApplication::sharedApplication().setStatusBarHidden(false, UIStatusBarAnimationNone);
    // The drawer is moved out only when there is a window to take it; otherwise it stays held
    // here.
    if (m_mmDrawerController)
        if (UIWindow* window = view()->window())
            window->setRootViewController(std::move(m_mmDrawerController));
    startBtn->setEnabled(true);
}
