/*
 * Runs a full screen with two tabs over a pair of song pages. viewDidLoad builds the container,
 * the tab bar and then the pages, each step using the one before. Taps and finished swipes both go
 * through selectBtnByIndex, which sets the selected button, the scroll offset and the marker
 * together, so the three agree. The back button and VOD_SUCCESS_NOFICATION both lead to
 * leftDrawerButtonPress, which slides the view away.
 */
#include "gifts/VodSongViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/CommonAnimation.h"

#include <algorithm>

using namespace lumora;

namespace {

constexpr CGFloat kMarkerWidth = 13;

// Centres the marker in its half of the bar. For a width of 320, index 0 gives (160 - 13) / 2 =
// 73.5 and index 1 gives 160 + 73.5 = 233.5.
CGFloat markerX(int index, CGFloat width) { return index * width / 2 + (width / 2 - kMarkerWidth) / 2; }

} // namespace

VodSongViewController::~VodSongViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

// Before the view loads there are no pages yet, so the star is only kept and viewDidLoad passes it
// on. Later calls reach the pages directly.
void VodSongViewController::setCurStarInfo(const StarInfo& star)
{
    m_curStarInfo = star;
    if (pages)
        pages->curStarInfo = star;
}

void VodSongViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(kSongPaper);
    setTitleBarText("点歌单");
    NotificationCenter::defaultCenter().addObserver<VodSongViewController>(
        self(), [](VodSongViewController& screen, const Notification&) { screen.vodSongSuccess(); },
        VOD_SUCCESS_NOFICATION);

    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    subRootView = std::make_shared<UIView>(CGRectMake(0, TitleBar::kHeight, width, view()->bounds().size.height - TitleBar::kHeight));
    view()->addSubview(subRootView);
    // Needs subRootView in place, since it takes its width from it and adds the bar to it.
    createSegmentView();

    const CGFloat height = subRootView->bounds().size.height - kTabHeight;
    pages = VodSongPages::make(self(), *subRootView, CGRectMake(0, kTabHeight, width, height), true);
    pages->curStarInfo = m_curStarInfo;
    contentScrollView = pages->pagesView;
    contentScrollView->setDelegate(self());
}

void VodSongViewController::createSegmentView()
{
    const CGFloat width = subRootView->bounds().size.width;
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, width, kTabHeight));
    bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    const char* titles[] = {"点歌", "本场已点歌曲"};
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_shared<UIButton>(CGRectMake(i * width / 2, 0, width / 2, kTabHeight));
        button->setTitle(titles[i], UIControlStateNormal);
        button->titleLabel().setFont(UIFont::systemFontOfSize(16));
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::rgb255(163, 201, 72), UIControlStateSelected);
        // segmentedBtnClicked subtracts the same 100 to get the index back, so the two must change
        // together.
        button->setTag(100 + i);
        button->addTarget(self(), &VodSongViewController::segmentedBtnClicked, UIControlEventTouchUpInside);
        bar->addSubview(button);
        segmentBtnArray[size_t(i)] = button;
    }
    segmentBtnArray[0]->setSelected(true);
    arrowView = std::make_shared<UIImageView>(CGRectMake(markerX(0, width), 25, kMarkerWidth, 5));
    arrowView->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/vodarrow"));
    bar->addSubview(arrowView);
    subRootView->addSubview(bar);
}

void VodSongViewController::segmentedBtnClicked(UIButton* sender)
{
    if (sender->isSelected())
        return;
    selectBtnByIndex(std::max(0, sender->tag() - 100));
}

void VodSongViewController::selectBtnByIndex(int index)
{
    // The index goes straight into segmentBtnArray, so it is held to 0 or 1 whatever the scroll
    // offset gave.
    index = std::clamp(index, 0, 1);
    if (index == 1)
        pages->actionHideKeyboard(nullptr);
    for (auto& button : segmentBtnArray)
        button->setSelected(false);
    segmentBtnArray[size_t(index)]->setSelected(true);
    jumpToPage(index);
    const CGFloat width = subRootView->bounds().size.width;
    auto marker = arrowView;
    UIView::animateWithDuration(kMarkerSeconds, [marker, index, width] {
        marker->setFrame(CGRectMake(markerX(index, width), 25, kMarkerWidth, 5));
    });
}

// Moves without animation, and only when the offset lies on another page. After a swipe has
// settled on page 1, 320 / 320 is already 1 and the offset is left alone.
void VodSongViewController::jumpToPage(int index)
{
    const CGFloat width = contentScrollView->bounds().size.width;
    if (int(contentScrollView->contentOffset().x / width) != index)
        contentScrollView->setContentOffset(CGPointMake(index * width, 0));
}

void VodSongViewController::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    selectBtnByIndex(int(scrollView->contentOffset().x / scrollView->bounds().size.width));
}

void VodSongViewController::leftDrawerButtonPress(UIButton*)
{
    // removeFromParentViewController below runs while the animation is still going; the block's
    // shared pointer keeps the screen alive until its view has been taken down.
    auto screen = self();
    CommonAnimation::DisappearFromRight(kCloseSeconds, view(), "", screen, [screen](const std::string&, bool, void*) {
        UIApplication::sharedApplication().setStatusBarHidden(true);
        if (auto shown = screen->viewIfLoaded())
            shown->removeFromSuperview();
    });
    removeFromParentViewController();
}
