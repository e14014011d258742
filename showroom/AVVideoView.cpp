/*
 * Plays one video with its own controls, in a portrait strip or full screen. After initWithFrame,
 * playMovieWithURLStr creates the player and then the controls, which the actions rely on. Taps,
 * slider events, the player's one-second ticks, status changes and notifications meet in a few
 * shared flags: m_isPlaying, m_isSliding, m_isShowSetting and m_isFullScreen. The full-screen
 * buttons only ask the delegate; setFullScreenFrame and setCloseFullScreenFrame change the flag
 * and the layout. closePlayer stops playback and takes the observers away.
 */
#include "showroom/AVVideoView.h"
#include "showroom/QivImage.h"

#include "player/front/LMPlayerView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace lumora;

namespace {

constexpr CGFloat kVideoTop = 44, kVideoHeight = 180, kBanner = 27, kFullBanner = 42;
// The two portrait icons differ in width but share a centre, as 13 + 10.5 and 17 + 6.5 both give
// 23.5, so the button does not shift when the icon changes.
const CGRect kPlayAtPortrait = CGRectMake(13, 3, 21, 21);
const CGRect kPauseAtPortrait = CGRectMake(17, 3, 13, 21);
const CGRect kPlayOrPauseFull = CGRectMake(30, 7.5, 27, 27);

std::shared_ptr<UIButton> clearButton(const CGRect& frame)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundColor(UIColor::clearColor());
    return button;
}

std::shared_ptr<UIButton> imageButton(const CGRect& frame, const std::string& name)
{
    auto button = clearButton(frame);
    button->setImage(QivImage::named(name), UIControlStateNormal);
    return button;
}

std::shared_ptr<UILabel> whiteLabel(const CGRect& frame, CGFloat fontSize, const std::string& text)
{
    auto label = std::make_shared<UILabel>(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setText(text);
    return label;
}

// A pattern may use fewer than three numbers, since snprintf ignores surplus arguments. Its
// conversions must be %lld to match the argument type.
std::string format(const char* pattern, long long a, long long b = 0, long long c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Sets the untransformed size and the centre of a view that may be turned.
void placeTurned(UIView& view, const CGRect& frame)
{
    // A frame is only meaningful under the identity transform, so an earlier turn is undone before
    // the frame is set. The turn goes around the centre: 113 by 27 at (198.5, 83) becomes 27 wide
    // and 113 tall, from y 40 to 153, which is the top of the portrait lower banner.
    view.setTransform(CGAffineTransformIdentity);
    view.setFrame(frame);
    view.setTransform(CGAffineTransformMakeRotation(-std::numbers::pi / 2));
}

} // namespace

std::shared_ptr<AVVideoView> AVVideoView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<AVVideoView>(frame);
    auto& center = NotificationCenter::defaultCenter();
    AVVideoView* raw = view.get();
    // The handlers hold a bare pointer and must not outlive the view; the destructor removes them
    // under the same pointer.
    center.addObserver(raw, [raw](const Notification&) { raw->volumChangeNotification(); },
                       AVSystemController_SystemVolumeDidChangeNotification);
    center.addObserver(raw, [raw](const Notification&) { raw->appDidEnterBackground(); },
                       UIApplicationDidEnterBackgroundNotification);
    return view;
}

AVVideoView::AVVideoView(const CGRect& frame) : UIView(frame)
{
    setBackgroundColor(UIColor::blackColor());
}

// Also serves a view that is dropped without closePlayer: the item's status handler is replaced by
// an empty one and the tick observer is handed back to the player.
AVVideoView::~AVVideoView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_playerItem)
        m_playerItem->observeStatus({});
    if (m_player)
        m_player->removeTimeObserver(m_timeObserver);
}

// The view must already be owned by a shared_ptr, as initWithFrame arranges. shared_from_this
// throws otherwise, so the constructor cannot use this.
std::shared_ptr<AVVideoView> AVVideoView::self()
{
    return std::static_pointer_cast<AVVideoView>(shared_from_this());
}

// Seconds take two digits, minutes only behind an hour: 5 gives "0:05", 125 gives "2:05" and 3725
// gives "1:02:05". A negative time counts as 0.
std::string AVVideoView::convertTimeToString(long long t)
{
    t = std::max(0LL, t);
    if (t <= 9)
        return format("0:0%lld", t);
    if (t < 60)
        return format("0:%lld", t);
    if (t < 3600)
        return format(t % 60 > 9 ? "%lld:%lld" : "%lld:0%lld", t / 60, t % 60);
    const long long h = t / 3600, m = t % 3600 / 60, s = t % 60;
    const char* pattern = m >= 10 ? (s > 9 ? "%lld:%lld:%lld" : "%lld:%lld:0%lld")
                                  : (s > 9 ? "%lld:0%lld:%lld" : "%lld:0%lld:0%lld");
    return format(pattern, h, m, s);
}

std::pair<std::string, std::string> AVVideoView::timeTexts(double elapsed, double duration)
{
    // Both values are rounded before the subtraction, so the two texts add up to the total: 59.6
    // of 125.4 becomes 60 of 125, shown as "1:00" and "-1:05". The max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    const long long total = std::max(0LL, std::llround(duration));
    const long long passed = std::clamp(std::llround(elapsed), 0LL, total);
    return {convertTimeToString(passed), "-" + convertTimeToString(total - passed)};
}

void AVVideoView::playMovieWithURLStr(const std::string& url, const std::string& title, const std::string& previewImageUrl)
{
    // Subviews are stacked in the order they are added: the video, the preview picture over it,
    // then the controls.
    m_playerItem = AVPlayerItem::playerItemWithURL(url);
    m_player = AVPlayer::playerWithPlayerItem(m_playerItem);
    m_playerLayer = m_player->playerLayerWithFrame(bounds());
    if (m_playerLayer)
        addSubview(m_playerLayer);

    m_previewImageView = std::make_shared<UIImageView>(bounds());
    if (!previewImageUrl.empty())
        UIImageViewWebCache::setImageWithURL(*m_previewImageView, ClientConfig::imageHost() + previewImageUrl);
    addSubview(m_previewImageView);

    buildControls(title);

    std::weak_ptr<AVVideoView> weak = self();
    // Set after buildControls, because the handler uses the spinner and the loading label made
    // there.
    m_playerItem->observeStatus([weak](AVPlayerItemStatus status) {
        if (auto view = weak.lock())
            view->itemStatusChanged(status);
    });
    auto& center = NotificationCenter::defaultCenter();
    // The item is passed as the sender, so the end or a stall of another item does not concern
    // this view.
    center.addObserver(this, [this](const Notification&) { playerItemDidReachEnd(); },
                       AVPlayerItemDidPlayToEndTimeNotification, m_playerItem.get());
    center.addObserver(this, [this](const Notification&) { playerItemDidContinue(); },
                       AVPlayerItemPlaybackStalledNotification, m_playerItem.get());
    // The video starts out paused behind its preview and waits for a tap.
    showPlayBackBtn();
}

// The player must exist before this runs, since monitorMovieProgress attaches to it. Most frames
// are left empty here and filled in by layOut at the end.
void AVVideoView::buildControls(const std::string& title)
{
    auto target = self();
    m_loadingLabel = whiteLabel(CGRect{}, 18, "视频正在加载中....");
    m_loadingLabel->setHidden(true);
    addSubview(m_loadingLabel);

    // Added before the big play button and the banners, so it lies beneath them and receives the
    // taps that miss them.
    m_backgroundBtn = clearButton(CGRect{});
    m_backgroundBtn->addTarget(target, &AVVideoView::actionShowSetting, UIControlEventTouchUpInside);
    addSubview(m_backgroundBtn);

    m_bigPlaybackBtn = imageButton(CGRect{}, "videoroundplaybtn.png");
    m_bigPlaybackBtn->setHidden(true);
    m_bigPlaybackBtn->addTarget(target, &AVVideoView::actionPlayOrPause, UIControlEventTouchUpInside);
    addSubview(m_bigPlaybackBtn);

    m_upBanner = std::make_shared<UIView>(CGRect{});
    m_upBanner->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_returnBtn = imageButton(CGRect{}, "videoreturnbtn.png");
    m_returnBtn->addTarget(target, &AVVideoView::actionReturn, UIControlEventTouchUpInside);
    m_upBanner->addSubview(m_returnBtn);
    m_videoTitle = whiteLabel(CGRect{}, 14, title);
    m_upBanner->addSubview(m_videoTitle);
    addSubview(m_upBanner);

    m_downBanner = std::make_shared<UIView>(CGRect{});
    m_downBanner->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_playBackBtn = imageButton(CGRect{}, "videoplaybtn.png");
    m_playBackBtn->addTarget(target, &AVVideoView::actionPlayOrPause, UIControlEventTouchUpInside);
    m_downBanner->addSubview(m_playBackBtn);
    // A clear button with the same action, larger than the portrait icon, makes the small icon
    // easier to hit.
    m_playBackMaskBtn = clearButton(CGRectMake(10, 0, 30, 25));
    m_playBackMaskBtn->addTarget(target, &AVVideoView::actionPlayOrPause, UIControlEventTouchUpInside);
    m_downBanner->addSubview(m_playBackMaskBtn);
    m_videoCurrentTimeLabel = whiteLabel(CGRect{}, 12, convertTimeToString(0));
    m_downBanner->addSubview(m_videoCurrentTimeLabel);
    m_playSlider = std::make_shared<PlaySlider>(CGRect{});
    m_playSlider->setSliderImage(3);
    // The events split a slide into phases: touch down keeps the ticks from moving the thumb,
    // value changes only preview the time, and a release inside or outside seeks.
    m_playSlider->addTarget(target, &AVVideoView::actionVideoSlideTouchDown, UIControlEventTouchDown);
    m_playSlider->addTarget(target, &AVVideoView::actionVideoSlide, UIControlEventValueChanged);
    m_playSlider->addTarget(target, &AVVideoView::actionVideoSlideTouchUpInside, UIControlEventTouchUpInside);
    m_playSlider->addTarget(target, &AVVideoView::actionVideoSlideTouchUpOutside, UIControlEventTouchUpOutside);
    m_downBanner->addSubview(m_playSlider);
    m_videoLeftTimeLabel = whiteLabel(CGRect{}, 12, "");
    m_downBanner->addSubview(m_videoLeftTimeLabel);
    m_volumnBtn = imageButton(CGRect{}, "videovolumebtn.png");
    m_volumnBtn->addTarget(target, &AVVideoView::actionShowVolumnSlider, UIControlEventTouchUpInside);
    m_downBanner->addSubview(m_volumnBtn);
    addSubview(m_downBanner);

    m_volumnSliderBackView = std::make_shared<UIView>(CGRectMake(0, 0, 113, 27));
    m_volumnSliderBackView->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    m_volumnSliderBackView->setHidden(true);
    m_volumnSlider = std::make_shared<PlaySlider>(CGRectMake(0, 0, 108, 27));
    m_volumnSlider->setSliderImage(1);
    m_volumnSlider->setValue(MPMusicPlayerController::applicationMusicPlayer().volume());
    m_volumnSlider->addTarget(target, &AVVideoView::actionVolumnSlide, UIControlEventValueChanged);
    m_volumnSliderBackView->addSubview(m_volumnSlider);
    addSubview(m_volumnSliderBackView);

    // The full-screen buttons are children of the view, not of the lower banner, so hiding the
    // banner does not hide them and actionShowSetting has to name them. layOut does not move them
    // either: their frames are fixed here.
    m_fullBtn = imageButton(CGRectMake(280, 157, 19, 19), "videofullbtn.png");
    m_fullBtn->addTarget(target, &AVVideoView::actionFullScreen, UIControlEventTouchUpInside);
    addSubview(m_fullBtn);
    m_fullMaskBtn = clearButton(CGRectMake(276, 153, 35, 27));
    m_fullMaskBtn->addTarget(target, &AVVideoView::actionFullScreen, UIControlEventTouchUpInside);
    addSubview(m_fullMaskBtn);
    m_closeFullBtn = imageButton(CGRectMake(UIScreen::mainScreen().bounds().size.height - 57, 288, 23, 23),
                                 "videoclosefullbtn.png");
    m_closeFullBtn->setHidden(true);
    m_closeFullBtn->addTarget(target, &AVVideoView::actionCloseFullScreen, UIControlEventTouchUpInside);
    addSubview(m_closeFullBtn);

    // Started only now because a tick writes to the time labels and the slider created above.
    monitorMovieProgress();

    // Covers the corner where m_returnBtn sits. Its action leaves full screen and does nothing in
    // portrait.
    m_returnMaskBtn = clearButton(CGRectMake(0, 0, 50, 40));
    m_returnMaskBtn->addTarget(target, &AVVideoView::actionCloseFullScreen, UIControlEventTouchUpInside);
    addSubview(m_returnMaskBtn);

    m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    m_activityView->setHidesWhenStopped(true);
    addSubview(m_activityView);

    m_upBanner->setHidden(true);
    layOut(false);
}

// The frames of every control in the portrait or the full-screen layout.
void AVVideoView::layOut(bool fullScreen)
{
    // The screen bounds are taken as portrait, so full screen swaps them: 320 by 568 gives a width
    // of 568 and a height of 320.
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat width = fullScreen ? screen.size.height : screen.size.width;
    const CGFloat height = fullScreen ? screen.size.width : kVideoHeight;
    setFrame(fullScreen ? CGRectMake(0, 0, width, height) : CGRectMake(0, kVideoTop, width, height));
    const CGRect whole = CGRectMake(0, 0, width, height);
    // In full screen the video gets a 16:9 frame across the whole width, centred vertically: a
    // width of 568 gives a height of 319.5, starting at 0.25 when the screen is 320 high.
    if (m_playerLayer)
        m_playerLayer->setFrame(fullScreen ? CGRectMake(0, (height - width * 9 / 16) / 2, width, width * 9 / 16) : whole);
    if (m_previewImageView)
        m_previewImageView->setFrame(whole);
    // The lower banner stands for the whole set of controls; before buildControls only the frames
    // above can be set.
    if (!m_downBanner)
        return;
    m_backgroundBtn->setFrame(whole);
    m_activityView->setFrame(CGRectMake((width - 10) / 2, (height - 10) / 2, 20, 20));
    if (fullScreen) {
        const CGFloat side = width / 4;
        m_upBanner->setFrame(CGRectMake(0, 0, width, kFullBanner));
        m_returnBtn->setFrame(CGRectMake(13, 10, 13, 23));
        m_videoTitle->setFrame(CGRectMake(52, 0, width - 104, kFullBanner));
        m_downBanner->setFrame(CGRectMake(0, height - kFullBanner, width, kFullBanner));
        m_playBackBtn->setFrame(kPlayOrPauseFull);
        m_videoCurrentTimeLabel->setFrame(CGRectMake(81, 7.5, 60, 27));
        // Taking the height off the width leaves room for what follows: at 568 by 320 the slider
        // runs from 141 to 389, and the remaining time begins at 400.
        m_playSlider->setFrame(CGRectMake(141, 7.5, width - height, 27));
        m_videoLeftTimeLabel->setFrame(CGRectMake(width - 168, 7.5, 60, 27));
        m_volumnBtn->setFrame(CGRectMake(width - 96, 10, 23, 23));
        // Once turned, the slider stands on the lower banner: its centre is at height - 98.5, and
        // half its length, 56.5, brings its foot to height - 42.
        placeTurned(*m_volumnSliderBackView, CGRectMake(width - 140, height - 112, 113, 27));
        m_loadingLabel->setFrame(CGRectMake(0, 139, width, 42));
        m_loadingLabel->setFont(UIFont::systemFontOfSize(23));
        m_bigPlaybackBtn->setFrame(CGRectMake((width - side) / 2, (height - side) / 2, side, side));
    } else {
        m_upBanner->setFrame(CGRectMake(0, 0, width, kBanner));
        m_returnBtn->setFrame(CGRectMake(13, 3, 13, 21));
        m_videoTitle->setFrame(CGRectMake(52, 0, 216, kBanner));
        m_downBanner->setFrame(CGRectMake(0, height - kBanner, width, kBanner));
        // Portrait has to know whether the video plays because the two icons have different frames
        // there; in full screen they share one.
        m_playBackBtn->setFrame(m_isPlaying ? kPauseAtPortrait : kPlayAtPortrait);
        m_videoCurrentTimeLabel->setFrame(CGRectMake(35, 0, 45, 27));
        m_playSlider->setFrame(CGRectMake(80, 0, 108, 27));
        m_videoLeftTimeLabel->setFrame(CGRectMake(191, 0, 50, 27));
        m_volumnBtn->setFrame(CGRectMake(243, 3, 21, 21));
        placeTurned(*m_volumnSliderBackView, CGRectMake(198.5, 83, 113, 27));
        m_loadingLabel->setFrame(CGRectMake(0, 75, width, 30));
        m_loadingLabel->setFont(UIFont::systemFontOfSize(18));
        // Centred in a strip of 320 by 180: 121 + 39 = 160 and 51 + 39 = 90.
        m_bigPlaybackBtn->setFrame(CGRectMake(121, 51, 78, 78));
    }
}

void AVVideoView::showPlayBackBtn()
{
    m_bigPlaybackBtn->setHidden(false);
    // Set without waiting for the item's status, so a tap is accepted while the item is still
    // loading.
    m_isReadToPlay = true;
    showPlayIcon();
    m_player->pause();
    m_isPlaying = false;
}

void AVVideoView::showPlayIcon()
{
    m_playBackBtn->setImage(QivImage::named("videoplaybtn.png"), UIControlStateNormal);
    m_playBackBtn->setFrame(m_isFullScreen ? kPlayOrPauseFull : kPlayAtPortrait);
}

void AVVideoView::showPauseIcon()
{
    m_playBackBtn->setImage(QivImage::named("videostopbtn.png"), UIControlStateNormal);
    m_playBackBtn->setFrame(m_isFullScreen ? kPlayOrPauseFull : kPauseAtPortrait);
}

// Hides what covers the video and plays.
void AVVideoView::startPlaying()
{
    // Shared by the play tap, the end of a seek and the recovery from a stall, so that the icon,
    // the big button and m_isPlaying agree after each of them.
    m_previewImageView->setHidden(true);
    showPauseIcon();
    m_bigPlaybackBtn->setHidden(true);
    m_player->play();
    m_isPlaying = true;
}

void AVVideoView::itemStatusChanged(AVPlayerItemStatus status)
{
    if (status == AVPlayerItemStatus::ReadyToPlay) {
        Log::write("AVPlayerStatusReadyToPlay");
        m_activityView->stopAnimating();
        // From here on actionPlayOrPause no longer starts the spinner.
        m_isNotStartIndicatorView = true;
    } else if (status == AVPlayerItemStatus::Failed) {
        m_activityView->stopAnimating();
        // The loading label, hidden since it was built, is reused for the failure text.
        m_loadingLabel->setText("无法播放");
        m_loadingLabel->setHidden(false);
    }
}

void AVVideoView::monitorMovieProgress()
{
    // The tick holds the view weakly; a strong pointer would let the view's own player keep the
    // view alive. CMTimeMake(1, 1) asks for one call a second.
    std::weak_ptr<AVVideoView> weak = self();
    m_timeObserver = m_player->addPeriodicTimeObserverForInterval(CMTimeMake(1, 1), [weak](CMTime current) {
        if (auto view = weak.lock())
            view->showCurrentTime(current, view->m_playerItem->duration());
    });
}

// The remaining time and the slider need a known duration; until then only the elapsed time shows.
void AVVideoView::showCurrentTime(CMTime current, CMTime total)
{
    const double elapsed = CMTimeGetSeconds(current);
    if (total.timescale == 0 || total.value <= 0) {
        m_videoCurrentTimeLabel->setText(convertTimeToString(std::llround(elapsed)));
        m_videoLeftTimeLabel->setText("");
        return;
    }
    const double duration = CMTimeGetSeconds(total);
    auto [shown, left] = timeTexts(elapsed, duration);
    m_videoCurrentTimeLabel->setText(shown);
    m_videoLeftTimeLabel->setText(left);
    // While the thumb is held, ticks still refresh the texts but leave the slider alone. The cap
    // at 1 covers a tick that lands slightly past the duration.
    if (!m_isSliding && duration > 0)
        m_playSlider->setValue(float(std::min(elapsed / duration, 1.0)));
}

void AVVideoView::actionPlayOrPause(UIButton*)
{
    // Until the item has reported that it is ready, a tap also starts the spinner, which
    // itemStatusChanged stops.
    if (!m_isNotStartIndicatorView)
        m_activityView->startAnimating();
    if (!m_isReadToPlay)
        return;
    if (m_isPlaying) {
        showPlayIcon();
        m_bigPlaybackBtn->setHidden(false);
        m_player->pause();
        m_isPlaying = false;
    } else {
        startPlaying();
    }
}

void AVVideoView::actionShowSetting(UIButton*)
{
    Log::write("touch yes");
    if (m_isShowSetting) {
        for (auto* view : {(UIView*)m_fullBtn.get(), (UIView*)m_fullMaskBtn.get(), (UIView*)m_returnMaskBtn.get(),
                           (UIView*)m_closeFullBtn.get(), m_upBanner.get(), m_downBanner.get(), m_volumnSliderBackView.get()})
            view->setHidden(true);
        // Cleared together with hiding the volume slider; otherwise the next press of the volume
        // button would toggle the flag to false and show nothing.
        m_isShowVolummBtn = false;
        m_isShowSetting = false;
        return;
    }
    // Only the controls that belong to the current layout come back. The volume slider stays
    // hidden until its button is pressed.
    m_closeFullBtn->setHidden(!m_isFullScreen);
    m_fullBtn->setHidden(m_isFullScreen);
    m_fullMaskBtn->setHidden(m_isFullScreen);
    m_returnMaskBtn->setHidden(false);
    if (m_isFullScreen)
        m_upBanner->setHidden(false);
    m_downBanner->setHidden(false);
    m_isShowSetting = true;
}

void AVVideoView::actionVideoSlideTouchDown(UISlider*)
{
    m_isSliding = true;
}

void AVVideoView::actionVideoSlide(UISlider* slider)
{
    const CMTime total = m_playerItem->duration();
    if (total.timescale == 0)
        return;
    // The inner division is between integers and drops part seconds: 75250 / 600 gives 125, so a
    // thumb at 0.5 gives floor(62.5) = 62. Nothing is sought yet; only the texts change, here to
    // "1:02" and "-1:03".
    const long long target = std::floor(slider->value() * double(total.value / total.timescale));
    showCurrentTime(CMTimeMake(target, 1), total);
}

void AVVideoView::actionVideoSlideTouchUpInside(UISlider*)
{
    seekFromSlider();
}

void AVVideoView::actionVideoSlideTouchUpOutside(UISlider*)
{
    seekFromSlider();
}

// Without a known duration there is nowhere to seek to: the release only ends the slide.
void AVVideoView::seekFromSlider()
{
    if (!m_isReadToPlay)
        return;
    const CMTime total = m_playerItem->duration();
    if (total.timescale == 0) {
        m_isSliding = false;
        return;
    }
    const long long target = std::floor(m_playSlider->value() * double(total.value / total.timescale));
    // Playback rests during the seek and starts when it completes, even if the video was paused
    // before the slide.
    m_player->pause();
    std::weak_ptr<AVVideoView> weak = self();
    m_player->seekToTime(CMTimeMake(target, 1), [weak](bool) {
        auto view = weak.lock();
        if (!view)
            return;
        view->startPlaying();
        // Cleared only after the seek, because a tick still carrying the old position would pull
        // the thumb back.
        view->m_isSliding = false;
    });
}

void AVVideoView::actionShowVolumnSlider(UIButton*)
{
    m_isShowVolummBtn = !m_isShowVolummBtn;
    m_volumnSliderBackView->setHidden(!m_isShowVolummBtn);
}

void AVVideoView::actionVolumnSlide(UISlider* slider)
{
    MPMusicPlayerController::applicationMusicPlayer().setVolume(slider->value());
}

void AVVideoView::volumChangeNotification()
{
    // initWithFrame registers this handler before the slider exists, hence the check.
    if (m_volumnSlider)
        m_volumnSlider->setValue(MPMusicPlayerController::applicationMusicPlayer().volume());
}

void AVVideoView::playerItemDidReachEnd()
{
    restoreAllStatus();
}

void AVVideoView::restoreAllStatus()
{
    m_player->pause();
    std::weak_ptr<AVVideoView> weak = self();
    // The play icon, the big button and m_isPlaying change only in the seek's callback. The
    // preview picture stays hidden, so the rewound video itself is what shows.
    m_player->seekToTime(CMTimeMake(0, 1), [weak](bool) {
        auto view = weak.lock();
        if (!view)
            return;
        view->showPlayIcon();
        view->m_bigPlaybackBtn->setHidden(false);
        view->m_player->pause();
        view->m_isPlaying = false;
    });
}

void AVVideoView::playerItemDidContinue()
{
    m_activityView->startAnimating();
    std::weak_ptr<AVVideoView> weak = self();
    // m_isPlaying is read in the callback and not before, so a pause made during the wait is
    // respected. The spinner stops in either case.
    m_player->prerollAtRate(20, [weak](bool) {
        auto view = weak.lock();
        if (!view)
            return;
        if (view->m_isPlaying)
            view->startPlaying();
        view->m_activityView->stopAnimating();
    });
}

// Going to the background pauses what plays; it never starts a paused video.
void AVVideoView::appDidEnterBackground()
{
    // The action is a toggle, so the flag has to be checked first.
    if (m_isPlaying)
        actionPlayOrPause(nullptr);
}

void AVVideoView::actionFullScreen(UIButton*)
{
    if (m_isFullScreen)
        return;
    // The delegate is held weakly, and without one the tap has no effect.
    if (auto delegate = m_delegate.lock())
        delegate->setRight();
}

void AVVideoView::setFullScreenFrame()
{
    auto& application = UIApplication::sharedApplication();
    if (!application.isStatusBarHidden())
        application.setStatusBarHidden(true);
    // Later icon changes read this flag to choose the play button's frame, so it has to change
    // together with the layout.
    m_isFullScreen = true;
    layOut(true);
    if (!m_downBanner)
        return;
    m_upBanner->setHidden(false);
    m_fullBtn->setHidden(true);
    m_fullMaskBtn->setHidden(true);
    // The close button appears only while the controls are showing; otherwise the next tap on the
    // video brings it up.
    if (m_isShowSetting)
        m_closeFullBtn->setHidden(false);
}

void AVVideoView::actionCloseFullScreen(UIButton*)
{
    if (!m_isFullScreen)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->setUp();
}

void AVVideoView::setCloseFullScreenFrame()
{
    auto& application = UIApplication::sharedApplication();
    if (application.isStatusBarHidden())
        application.setStatusBarHidden(false);
    m_isFullScreen = false;
    layOut(false);
    if (!m_downBanner)
        return;
    m_upBanner->setHidden(true);
    // As on the way in, the full-screen buttons return only if the controls are showing, so hidden
    // controls do not come back in part.
    if (m_isShowSetting) {
        m_fullBtn->setHidden(false);
        m_fullMaskBtn->setHidden(false);
    }
    m_closeFullBtn->setHidden(true);
}

void AVVideoView::actionReturn(UIButton*)
{
    // The locked pointer keeps the delegate alive through the calls below. If it does not close on
    // return, playback goes on untouched.
    auto delegate = m_delegate.lock();
    if (!delegate || !delegate->closesOnReturn())
        return;
    // Playback and the observers end before the delegate is told to close, so no tick or
    // notification reaches the view while it is being taken down.
    closePlayer();
    UIApplication::sharedApplication().setStatusBarHidden(false);
    delegate->closeOnReturn();
}

void AVVideoView::closePlayer()
{
    if (m_player) {
        m_player->pause();
        // The exchange empties the stored handle, so the destructor does not hand the same
        // observer back a second time.
        m_player->removeTimeObserver(std::exchange(m_timeObserver, nullptr));
    }
    m_isPlaying = false;
    stopObserving();
}

// Removes every notification registered for this view, including the volume and background ones
// from initWithFrame, which playMovieWithURLStr does not register again.
void AVVideoView::stopObserving()
{
    if (m_playerItem)
        m_playerItem->observeStatus({});
    NotificationCenter::defaultCenter().removeObserver(this);
}
