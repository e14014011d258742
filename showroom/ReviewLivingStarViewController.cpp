/*
 * Plays one programme's video above two side-by-side pages, its description and a list of further
 * programmes. The constructor starts the video and stores the record; viewDidLoad then builds the
 * pages from m_data and m_status. Picking a row runs updateAllView, which puts in a new video view
 * and refills the same labels and bell. Tapping a tab only scrolls the pager, and
 * scrollViewDidScroll then updates m_curTabIndex and the underline, so taps and swipes end on one
 * path. setRight and setUp turn the screen by hand and set m_isTapRotate, which holds off one
 * autorotation.
 */
#include "showroom/ReviewLivingStarViewController.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "showroom/QivImage.h"
#include "showroom/LivingStarCell.h"
#include "showroom/ProgrammeRecord.h"

#include <cmath>
#include <numbers>

using namespace lumora;

namespace {

const CGRect kVideoFrame = CGRectMake(0, 44, 320, 180);
// The pages start where the parts above them end: 44 for the top, 180 of video and 40 of tabs make
// 264. A change to one of these has to be carried into buildTabs as well.
constexpr CGFloat kPagesTop = 264;
constexpr UIColor kSelected = UIColor::colorWithRed(0.333, 0.702, 0.306, 1);
constexpr UIColor kUnselected = UIColor::colorWithWhite(0.6, 1);
constexpr double kUnderlineSeconds = 0.35;

std::shared_ptr<UILabel> label(const CGRect& frame, const std::string& text, double grey)
{
    auto made = std::make_shared<UILabel>(frame);
    made->setFont(UIFont::systemFontOfSize(14));
    made->setTextColor(UIColor::colorWithWhite(grey, 1));
    made->setBackgroundColor(UIColor::clearColor());
    made->setText(text);
    return made;
}

// showTime is read as whole seconds since the system clock's epoch, so a value in milliseconds
// would give a date far in the future.
std::string showTimeText(const nlohmann::json& data)
{
    return formatDate(std::chrono::system_clock::time_point(std::chrono::seconds(jsonInteger(data, "showTime"))),
                      "yyyy年MM月dd日 HH:mm");
}

CGRect videoFrame()
{
    // Only the height comes from kVideoFrame; the width follows the screen, so the video spans
    // wider devices too.
    return CGRectMake(0, 44, UIScreen::mainScreen().bounds().size.width, kVideoFrame.size.height);
}

} // namespace

// The video view has to exist before playRecord, which plays on it. Its delegate is set in
// viewDidLoad, because self() needs a shared_ptr that does not own the object yet.
ReviewLivingStarViewController::ReviewLivingStarViewController(nlohmann::json data, std::shared_ptr<UIImage>)
{
    m_videoView = AVVideoView::initWithFrame(videoFrame());
    playRecord(data);
}

ReviewLivingStarViewController::~ReviewLivingStarViewController()
{
    // Closes the player also when the screen goes away without its back button having been
    // pressed.
    if (m_videoView)
        m_videoView->closePlayer();
}

std::shared_ptr<ReviewLivingStarViewController> ReviewLivingStarViewController::self()
{
    return std::static_pointer_cast<ReviewLivingStarViewController>(shared_from_this());
}

// Steps shared by creation and a switch: the record's state and its video.
void ReviewLivingStarViewController::playRecord(const nlohmann::json& data)
{
    m_isTapRotate = false;
    m_needNotice = false;
    // -1 marks a missing record. showBellFor reacts to 0 alone, so data that is no object ends
    // with the bell hidden.
    m_status = -1;
    if (!data.is_object())
        return;
    m_viewTitle = jsonTextOr(data, "title");
    m_status = jsonInt(data, "status");
    // Status 0, an upcoming programme, plays heraldUrl; every other status plays reviewUrl.
    const std::string url = jsonTextOr(data, m_status != 0 ? "reviewUrl" : "heraldUrl");
    m_videoView->playMovieWithURLStr(url, m_viewTitle, jsonTextOr(data, "mobileCover"));
    // Comes after the start of playback, so that the network notice is the last text this method
    // puts on the loading label.
    if (!Reachability::isReachable()) {
        m_videoView->loadingLabel()->setText("网络异常...");
        m_videoView->loadingLabel()->setHidden(false);
    }
    // Reached for an object only, so after a switch to anything else m_data and the title still
    // hold the previous record.
    m_data = data;
}

void ReviewLivingStarViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat width = screen.size.width;
    const CGFloat pagesHeight = UIScreen::mainScreen().applicationFrame().size.height - kPagesTop;
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitleBarText(m_viewTitle);
    if (backBtn) {
        backBtn->setImage(BundleImage::named("backbtnn.png"), UIControlStateNormal);
        backBtn->setImage(BundleImage::named("backbtnp.png"), UIControlStateHighlighted);
    }

    // The bell belongs to this screen, so handlers holding it strongly could keep the two alive
    // through each other. Each handler locks the weak pointer and does nothing once the screen is
    // gone.
    std::weak_ptr<ReviewLivingStarViewController> weak = self();
    m_bell = std::make_shared<ProgrammeBell>(
        ProgrammeBell::Handlers{
            [weak](bool busy) {
                if (auto screen = weak.lock())
                    busy ? screen->m_notiActivityView->startAnimating() : screen->m_notiActivityView->stopAnimating();
            },
            [weak](bool subscribed, int showId) {
                auto screen = weak.lock();
                if (!screen)
                    return;
                // An answer for the programme shown before a switch leaves this one's bell be.
                if (showId == screen->m_showId)
                    screen->showBellState(subscribed);
                NotificationCenter::defaultCenter().postNotificationName(UpdateSubscribeStatus, subscribed,
                                                                         {{"showId", showId}});
            },
            [weak](const std::string& text) {
                if (auto screen = weak.lock())
                    screen->showMessage(text);
            }},
        true);

    // The tabs and the pager are made in this order because buildIntroduction adds its page to
    // m_scrollView and needs it to exist.
    buildTabs(width);
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, kPagesTop, width, pagesHeight));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    // Two pages side by side: the description at x 0, the list at x equal to the width.
    m_scrollView->setContentSize(CGSizeMake(width * 2, pagesHeight));
    m_scrollView->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self()));
    view()->addSubview(m_scrollView);
    buildIntroduction(width, pagesHeight);

    m_tableView = HVTableView::initWithFrame(CGRectMake(width, 0, width, pagesHeight), UITableViewStylePlain);
    m_tableView->setDelegate(self());
    m_tableView->setTableBackgroundColor(UIColor::colorWithWhite(0.949, 1));
    m_scrollView->addSubview(m_tableView);
    // The list's failures are for its own page: 简介 shows the record, which needs no service.
    m_list->setTableView(m_tableView, view(), [weak] {
        auto screen = weak.lock();
        return screen && screen->m_curTabIndex == 1;
    });

    m_videoView->setAvPlayerViewControllerDelegate(std::static_pointer_cast<AVVideoViewDelegate>(self()));
    // Added last, so the video lies above tabs and pages when it grows to full screen;
    // updateAllView adds its replacement on top in the same way.
    view()->addSubview(m_videoView);
}

void ReviewLivingStarViewController::buildTabs(CGFloat width)
{
    // Sits directly under the video, from 224 to 264, where the pages begin.
    m_tab = std::make_shared<UIView>(CGRectMake(0, 224, width, 40));
    m_tab->setBackgroundColor(UIColor::colorWithWhite(0.969, 1));
    auto divider = std::make_shared<UIImageView>(CGRectMake(width / 2, 5, 0.5, 30));
    divider->setImage(QivImage::named("tabbar_line"));
    m_tab->addSubview(divider);
    auto title = [&](CGFloat x, const std::string& text, UIColor colour) {
        auto made = std::make_shared<UILabel>(CGRectMake(x, 5, width / 2 - 20, 30));
        made->setText(text);
        made->setFont(UIFont::systemFontOfSize(18));
        made->setTextAlignment(NSTextAlignmentCenter);
        made->setTextColor(colour);
        made->setBackgroundColor(UIColor::clearColor());
        m_tab->addSubview(made);
        return made;
    };
    m_tabTitle1 = title(10, "简介", kSelected);
    m_tabTitle2 = title(width / 2 + 10, "更多节目", kUnselected);
    // The buttons have no title or image and lie over the labels with the same x and width. Touch
    // down previews the colours, a release inside scrolls, and dragging out puts the colours back.
    auto button = [&](CGFloat x, void (ReviewLivingStarViewController::*tapped)(UIButton*)) {
        auto made = UIButton::buttonWithType(UIButtonTypeCustom);
        made->setFrame(CGRectMake(x, 0, width / 2 - 20, 40));
        made->setExclusiveTouch(true);
        made->addTarget(self(), &ReviewLivingStarViewController::actionDown, UIControlEventTouchDown);
        made->addTarget(self(), tapped, UIControlEventTouchUpInside);
        made->addTarget(self(), &ReviewLivingStarViewController::actionDragExit, UIControlEventTouchDragExit);
        m_tab->addSubview(made);
        return made;
    };
    m_tabBtn1 = button(10, &ReviewLivingStarViewController::actionVod);
    m_tabBtn2 = button(width / 2 + 10, &ReviewLivingStarViewController::actionVoded);
    // Centred under the first title: on a 320 wide screen the title runs from 10 to 150 and the
    // line is 80 wide, so it starts at 40. changeSelectedBtnImg works out the same place.
    m_arrowImgView = std::make_shared<UIImageView>(CGRectMake(40, 38, width / 2 - 80, 2));
    m_arrowImgView->setImage(QivImage::named("press_line_g"));
    m_arrowImgView->setBackgroundColor(kSelected);
    m_tab->addSubview(m_arrowImgView);
    view()->addSubview(m_tab);
}

void ReviewLivingStarViewController::buildIntroduction(CGFloat width, CGFloat height)
{
    m_introduction = std::make_shared<UIScrollView>(CGRectMake(0, 0, width, height));
    m_introduction->setShowsVerticalScrollIndicator(false);
    m_introduction->setShowsHorizontalScrollIndicator(false);
    // Each heading is 67 below the one before, at 13, 80 and 147, and its text 27 below the
    // heading, at 40, 107 and 174.
    m_introduction->addSubview(label(CGRectMake(15, 13, 80, 25), "琪薇话题", 0.165));
    m_introduction->addSubview(label(CGRectMake(15, 80, 80, 25), "访谈时间", 0.165));
    m_introduction->addSubview(label(CGRectMake(15, 147, 120, 25), "访谈嘉宾介绍", 0.165));
    m_topicDetailLabel = label(CGRectMake(15, 40, width - 110, 25), "", 0.565);
    m_timeDetailLabel = label(CGRectMake(15, 107, width - 110, 25), "", 0.565);
    // Starts with no height; showRecordTexts measures the text and sets it. Zero as the number of
    // lines means no limit, without which a long description would be cut to one line.
    m_introduceDetailLabel = label(CGRectMake(15, 174, width - 30, 0), "", 0.565);
    m_introduceDetailLabel->setNumberOfLines(0);
    m_introduceDetailLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    for (const auto& view : {m_topicDetailLabel, m_timeDetailLabel, m_introduceDetailLabel})
        m_introduction->addSubview(view);

    m_noticeBellView = std::make_shared<UIView>(CGRectMake(width - 75, 15, 60, 60));
    m_noticeBellBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_noticeBellBtn->setFrame(CGRectMake(20, 0, 20, 25));
    m_noticeBellBtn->setImage(QivImage::named("noticebellbtn.png"),
                              UIControlStateNormal);
    // The bell itself answers on touch down, the area around it on release; both run the same
    // action.
    m_noticeBellBtn->addTarget(self(), &ReviewLivingStarViewController::actionNoticeBtnTouch, UIControlEventTouchDown);
    m_noticeBellView->addSubview(m_noticeBellBtn);
    m_noticeBellLabel = std::make_shared<UILabel>(CGRectMake(0, 25, 60, 20));
    m_noticeBellLabel->setFont(UIFont::systemFontOfSize(12));
    m_noticeBellLabel->setTextAlignment(NSTextAlignmentCenter);
    m_noticeBellLabel->setTextColor(UIColor::colorWithRed(0.447, 0.816, 0.992, 1));
    m_noticeBellLabel->setBackgroundColor(UIColor::clearColor());
    m_noticeBellView->addSubview(m_noticeBellLabel);
    // A tap anywhere in the area rings the bell too.
    auto area = UIButton::buttonWithType(UIButtonTypeCustom);
    area->setFrame(CGRectMake(0, 0, 60, 60));
    area->addTarget(self(), &ReviewLivingStarViewController::actionNoticeBtnTouch, UIControlEventTouchUpInside);
    // Put at index 0, beneath the bell button, which would otherwise lose its own touches to the
    // area.
    m_noticeBellView->insertSubview(area, 0);
    m_notiActivityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    // Centred in the 60 by 60 area: 10.5 plus half of 39 is 30.
    m_notiActivityView->setFrame(CGRectMake(10.5, 10.5, 39, 39));
    m_notiActivityView->setHidesWhenStopped(true);
    m_noticeBellView->addSubview(m_notiActivityView);
    m_introduction->addSubview(m_noticeBellView);
    m_scrollView->addSubview(m_introduction);

    // Both calls need the labels and the bell built above, and the record and status that
    // playRecord stored in the constructor.
    showBellFor(m_data);
    showRecordTexts();
}

// Fills the page from m_data and fits its height to the description. The headings stay fixed,
// since only the last text can grow.
void ReviewLivingStarViewController::showRecordTexts()
{
    m_topicDetailLabel->setText(jsonTextOr(m_data, "title"));
    m_timeDetailLabel->setText(m_data.is_object() ? showTimeText(m_data) : "");
    m_introduceDetailLabel->setText(jsonTextOr(m_data, "describe"));
    const CGFloat width = m_introduction->bounds().size.width - 30;
    // Measures the wrapped text at the page's width less 15 on each side. On a 320 wide page that
    // is 290, and a text 100 high gives a content height of 274.
    const CGSize size = m_introduceDetailLabel->sizeThatFits(CGSizeMake(width, 3000));
    m_introduceDetailLabel->setFrame(CGRectMake(15, 174, width, size.height));
    m_introduction->setContentSize(CGSizeMake(m_introduction->bounds().size.width, 174 + size.height));
}

// The bell belongs to an upcoming programme (status 0) only.
void ReviewLivingStarViewController::showBellFor(const nlohmann::json& data)
{
    // Reads m_status and not the record's own field, so playRecord has to have run for the same
    // data first.
    const bool upcoming = data.is_object() && m_status == 0;
    m_noticeBellView->setHidden(!upcoming);
    m_noticeBellView->setUserInteractionEnabled(upcoming);
    if (!upcoming)
        return;
    // Taken for an upcoming programme only. Otherwise the old id stays, but the bell is hidden and
    // takes no touches.
    m_showId = jsonInt(data, "showId");
    showBellState(jsonBool(data, "isPushSub"));
}

// m_needNotice is the present subscription, and the label offers the opposite: a subscribed viewer
// reads 取消通知. The next ring passes this state on.
void ReviewLivingStarViewController::showBellState(bool subscribed)
{
    m_needNotice = subscribed;
    m_noticeBellLabel->setText(subscribed ? "取消通知" : "开播通知");
}

void ReviewLivingStarViewController::actionNoticeBtnTouch(UIButton*)
{
    m_bell->ring(this, m_needNotice, m_showId);
}

// Switches to another programme on the same screen. It touches the bell and the labels without
// checks, so it may run only after viewDidLoad.
void ReviewLivingStarViewController::updateAllView(const nlohmann::json& data, std::shared_ptr<UIImage>)
{
    // The new view takes over the old one's frame, so the video keeps its present place and size
    // across the switch.
    const CGRect frame = m_videoView->frame();
    m_videoView->closePlayer();
    m_videoView->removeFromSuperview();
    m_videoView = AVVideoView::initWithFrame(frame);
    // A new view has no delegate yet; without this line its callbacks would not reach the screen.
    m_videoView->setAvPlayerViewControllerDelegate(std::static_pointer_cast<AVVideoViewDelegate>(self()));
    view()->addSubview(m_videoView);
    // Has to follow the new view, on which it starts the video, and precede showBellFor, which
    // reads the status it sets.
    playRecord(data);
    setTitleBarText(m_viewTitle);
    showBellFor(data);
    if (m_data.is_object())
        showRecordTexts();
}

void ReviewLivingStarViewController::leftDrawerButtonPress(UIButton*)
{
    // Closed here so that nothing plays on during the dismissal. The destructor calls closePlayer
    // again on the same view.
    m_videoView->closePlayer();
    dismissViewControllerAnimated(true);
}

// Turns the view a quarter by hand and then calls the rotation hook directly, which is what puts
// the video into its full-screen frame.
void ReviewLivingStarViewController::setRight()
{
    auto& application = UIApplication::sharedApplication();
    if (!application.isStatusBarHidden())
        application.setStatusBarHidden(true);
    m_isTapRotate = true;
    application.setStatusBarOrientation(UIInterfaceOrientationLandscapeRight, false);
    const CGRect screen = UIScreen::mainScreen().bounds();
    view()->setTransform(CGAffineTransformIdentity);
    view()->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    // Bounds and not frame, because UIKit leaves frame undefined under a rotation. Width and
    // height change places: a 320 by 480 screen gives 500 by 320.
    view()->setBounds(CGRectMake(0, 0, screen.size.height + 20, screen.size.width));
    willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight, 0);
}

void ReviewLivingStarViewController::setUp()
{
    auto& application = UIApplication::sharedApplication();
    if (application.isStatusBarHidden())
        application.setStatusBarHidden(false);
    m_isTapRotate = true;
    application.setStatusBarOrientation(UIInterfaceOrientationPortrait, false);
    // Back to the frame the pages were laid out for, so that the list ends at the view's foot.
    const CGRect frame = UIScreen::mainScreen().applicationFrame();
    // The rotation is taken off before the size is set, so the bounds apply to an upright view.
    view()->setTransform(CGAffineTransformIdentity);
    view()->setBounds(CGRectMake(0, 0, frame.size.width, frame.size.height));
    willRotateToInterfaceOrientation(UIInterfaceOrientationPortrait, 0);
}

// A mask with one bit per orientation; upside-down portrait is left out, as it is refused below.
unsigned ReviewLivingStarViewController::supportedInterfaceOrientations() const
{
    return (1u << UIInterfaceOrientationPortrait) | (1u << UIInterfaceOrientationLandscapeLeft) |
           (1u << UIInterfaceOrientationLandscapeRight);
}

// A turn made by a button is not to be undone by the next autorotation question.
bool ReviewLivingStarViewController::shouldAutorotate() const
{
    // Reading the flag also clears it, so one question is answered with no and the next with yes.
    // Of the two autorotation methods, the one asked first uses it up.
    return !std::exchange(m_isTapRotate, false);
}

bool ReviewLivingStarViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const
{
    if (std::exchange(m_isTapRotate, false))
        return false;
    return orientation != UIInterfaceOrientationPortraitUpsideDown;
}

// Reached from a real rotation and from setRight and setUp alike; any other orientation leaves the
// video's frame as it is.
void ReviewLivingStarViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double)
{
    if (orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight)
        m_videoView->setFullScreenFrame();
    else if (orientation == UIInterfaceOrientationPortrait)
        m_videoView->setCloseFullScreenFrame();
}

// Previews the colours while the finger is down and leaves m_curTabIndex alone, so that a drag out
// can restore them. Pressing the tab already shown changes nothing: on page 0 the first button
// gives true on both sides and returns.
void ReviewLivingStarViewController::actionDown(UIButton* sender)
{
    const bool first = sender == m_tabBtn1.get();
    if (first == (m_curTabIndex == 0))
        return;
    m_tabTitle1->setTextColor(first ? kSelected : kUnselected);
    m_tabTitle2->setTextColor(first ? kUnselected : kSelected);
}

// Puts back the colours of the page really shown, undoing the preview of actionDown.
void ReviewLivingStarViewController::actionDragExit(UIButton*)
{
    m_tabTitle1->setTextColor(m_curTabIndex == 0 ? kSelected : kUnselected);
    m_tabTitle2->setTextColor(m_curTabIndex == 1 ? kSelected : kUnselected);
}

// Only starts the scroll; index, colours and underline change when scrollViewDidScroll reports the
// movement.
void ReviewLivingStarViewController::actionVod(UIButton*)
{
    if (m_curTabIndex != 0)
        resetScrollViewOffset(0);
}

void ReviewLivingStarViewController::actionVoded(UIButton*)
{
    if (m_curTabIndex != 1)
        resetScrollViewOffset(m_scrollView->bounds().size.width);
}

void ReviewLivingStarViewController::resetScrollViewOffset(CGFloat x)
{
    m_scrollView->setContentOffset(CGPointMake(x, 0), true);
}

void ReviewLivingStarViewController::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (scrollView != m_scrollView.get())
        return;
    const CGFloat w = scrollView->bounds().size.width;
    // Rounds to the nearest page, changing at the midpoint. With a width of 320, an offset of 159
    // gives floor(-0.003) + 1 = 0 and an offset of 160 gives floor(0) + 1 = 1.
    const int index = int(std::floor((scrollView->contentOffset().x - w / 2) / w)) + 1;
    // The scroll reports many offsets for one page; comparing with the current index starts the
    // underline's animation once per change.
    if (index != m_curTabIndex && index >= 0 && index <= 2) {
        m_curTabIndex = index;
        changeSelectedBtnImg(index);
    }
}

void ReviewLivingStarViewController::changeSelectedBtnImg(int index)
{
    m_tabTitle1->setTextColor(index == 0 ? kSelected : kUnselected);
    m_tabTitle2->setTextColor(index == 1 ? kSelected : kUnselected);
    const auto& title = index == 0 ? m_tabTitle1 : m_tabTitle2;
    // Centres the underline under the chosen title. On a 320 wide screen the second title starts
    // at 170 and is 140 wide, so the 80 wide line goes to 170 + 30 = 200.
    const CGFloat x = title->frame().origin.x + (title->frame().size.width - m_arrowImgView->frame().size.width) / 2;
    // The block holds the underline and its target by value, so it needs nothing of the screen
    // while it runs.
    UIView::animateWithDuration(kUnderlineSeconds, 0, UIViewAnimationOptionCurveEaseInOut, [arrow = m_arrowImgView, x] {
        CGRect frame = arrow->frame();
        frame.origin.x = x;
        arrow->setFrame(frame);
    });
}

// The programme centre's list, without its header: a first page updates nothing else.
void ReviewLivingStarViewController::startAsyncRequestData(bool fresh)
{
    m_list->request(fresh);
}

std::optional<CGFloat> ReviewLivingStarViewController::hvTableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return LivingStarCell::kHeight;
}

void ReviewLivingStarViewController::hvTableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    const nlohmann::json* row = m_list->rowAt(indexPath.row);
    if (!row)
        return;
    // Copied before the switch, so that what follows does not depend on the list keeping the row
    // behind the pointer.
    const nlohmann::json programme = *row;
    m_videoView->closePlayer();
    updateAllView(programme, ProgrammeRecord::cachedCover(programme));
    // Takes the highlight off again, since the choice now shows in the video and the description
    // and not in the list.
    tableView->deselectRowAtIndexPath(indexPath, true);
}
