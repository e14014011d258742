/*
 * Shows two pages of songs behind a tab bar and keeps titles, marker and lists in step with the
 * scroll position. initWithFrame runs build() only after make_shared, because build() calls
 * self(), which needs a shared owner. A tap on a tab merely starts a scroll; scrollViewDidScroll
 * then sees the page change, sets curTabIndex and has the bar redrawn and the requested songs
 * loaded or cleared. The back button and VOD_SUCCESS_NOFICATION both end in actionBack, which
 * slides the content out before the panel leaves its host.
 */
#include "gifts/VodSongView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "shell/ui/CommonAnimation.h"

#include <cmath>

using namespace lumora;

namespace {

constexpr UIColor kCurrentTitle = UIColor::rgb255(170, 207, 83);
constexpr CGFloat kTabHeight = 30;

std::shared_ptr<UILabel> tabTitle(UIView& bar, const CGRect& frame, const char* text)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setBackgroundColor(UIColor::clearColor());
    bar.addSubview(label);
    return label;
}

} // namespace

std::shared_ptr<VodSongView> VodSongView::initWithFrame(const CGRect& frame)
{
    auto panel = std::make_shared<VodSongView>(frame);
    panel->build();
    return panel;
}

VodSongView::~VodSongView() { NotificationCenter::defaultCenter().removeObserver(this); }

void VodSongView::build()
{
    setTitleBarText("点歌单");
    delegate = self();
    NotificationCenter::defaultCenter().addObserver<VodSongView>(
        self(), [](VodSongView& panel, const Notification&) { panel.vodSongSuccess(); }, VOD_SUCCESS_NOFICATION);
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;

    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, width, kTabHeight));
    bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    m_tabTitle1 = tabTitle(*bar, CGRectMake(50, 5, 40, 20), "点歌");
    m_tabTitle2 = tabTitle(*bar, CGRectMake(180, 5, 120, 20), "本场已点歌曲");
    m_tabBtn1 = std::make_shared<UIButton>(CGRectMake(40, 0, 60, kTabHeight));
    m_tabBtn2 = std::make_shared<UIButton>(CGRectMake(170, 0, 140, kTabHeight));
    for (auto* button : {&m_tabBtn1, &m_tabBtn2}) {
        (*button)->setExclusiveTouch(true);
        (*button)->addTarget(self(), &VodSongView::actionDown, UIControlEventTouchDown);
        (*button)->addTarget(self(), &VodSongView::actionDragExit, UIControlEventTouchDragExit);
        // The titles are separate labels beneath these image-less buttons, so the touch handlers
        // have to colour them by hand.
        bar->addSubview(*button);
    }
    m_tabBtn1->addTarget(self(), &VodSongView::actionVod, UIControlEventTouchUpInside);
    m_tabBtn2->addTarget(self(), &VodSongView::actionVoded, UIControlEventTouchUpInside);
    m_arrowImgView = std::make_shared<UIImageView>(CGRectMake(64, 25, 13, 5));
    m_arrowImgView->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/vodarrow"));
    bar->addSubview(m_arrowImgView);
    m_subView->addSubview(bar);
    colourTitles(0);

    pages = VodSongPages::make(self(), *m_subView, CGRectMake(0, kTabHeight, width, bounds().size.height - 74), false);
    m_scrollView = pages->pagesView;
    m_scrollView->setDelegate(self());
}

// Call it after build(), which creates pages; the panel and the pages each keep the star.
void VodSongView::updateData(const StarInfo& star)
{
    m_curStarItem = star;
    pages->curStarInfo = star;
}

void VodSongView::colourTitles(int page)
{
    m_tabTitle1->setTextColor(page == 0 ? kCurrentTitle : UIColor::whiteColor());
    m_tabTitle2->setTextColor(page == 1 ? kCurrentTitle : UIColor::whiteColor());
}

// Previews the pressed tab's colour while the finger is down. curTabIndex stays as it is, so
// actionDragExit can restore the colours from it.
void VodSongView::actionDown(UIButton* sender)
{
    const int page = sender == m_tabBtn1.get() ? 0 : 1;
    if (page != curTabIndex)
        colourTitles(page);
}

void VodSongView::actionDragExit(UIButton*) { colourTitles(curTabIndex); }

void VodSongView::actionVod(UIButton*)
{
    if (curTabIndex != 0)
        resetScrollViewOffset(0);
}

void VodSongView::actionVoded(UIButton*)
{
    if (curTabIndex != 1)
        resetScrollViewOffset(m_scrollView->bounds().size.width);
}

void VodSongView::resetScrollViewOffset(CGFloat x) { m_scrollView->setContentOffset(CGPointMake(x, 0), true); }

void VodSongView::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (scrollView != m_scrollView.get())
        return;
    const CGFloat width = scrollView->bounds().size.width;
    // Rounds to the nearer page. With a width of 320, offset 100 gives floor(-0.19) + 1 = 0 and
    // offset 160 gives floor(0) + 1 = 1. floor matters below zero, where a plain int cast would
    // turn -0.19 into 0 and report page 1.
    const int page = int(std::floor((scrollView->contentOffset().x - width / 2) / width)) + 1;
    // Scrolling calls this again and again, so the work below runs only when the page changes. A
    // pull far past either end gives -1 or 2 and is ignored.
    if (page == curTabIndex || page < 0 || page > 1)
        return;
    curTabIndex = page;
    changeSelectedBtnImg(page);
    if (page == 1) {
        // The page counter goes back to 1 before the request, so the list starts from its
        // beginning.
        pages->curpageOfSecondView = 1;
        pages->startAsyncRequestVodedSong(true);
    } else {
        pages->clearRequestedSongs();
    }
}

void VodSongView::changeSelectedBtnImg(int page)
{
    if (page == 1)
        pages->searchBar->searchField()->resignFirstResponder();
    colourTitles(page);
    const CGRect title = (page == 0 ? m_tabTitle1 : m_tabTitle2)->frame();
    // Centres the marker under the title: 50 + (40 - 13) / 2 = 63.5 for the first tab, 180 + (120
    // - 13) / 2 = 233.5 for the second.
    startMoveAnimation(title.origin.x + (title.size.width - m_arrowImgView->frame().size.width) / 2);
}

void VodSongView::startMoveAnimation(CGFloat x)
{
    auto marker = m_arrowImgView;
    UIView::animateWithDuration(kMarkerSeconds, [marker, x] {
        CGRect frame = marker->frame();
        frame.origin.x = x;
        marker->setFrame(frame);
    });
}

void VodSongView::actionBack(UIButton*)
{
    // The completion block holds the panel, so it outlives the animation even if the host lets go
    // of it. Only m_subView slides; the panel itself is removed at the end.
    auto panel = self();
    CommonAnimation::DisappearFromRight(kCloseSeconds, m_subView, "", panel, [panel](const std::string&, bool, void*) {
        UIApplication::sharedApplication().setStatusBarHidden(true);
        panel->removeFromSuperview();
    });
}
