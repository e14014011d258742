#pragma once
#include "player/front/AVPlayer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "showroom/AVVideoViewDelegate.h"
#include "showroom/PlaySlider.h"

#include <memory>
#include <string>
#include <utility>

class LMPlayerView;

// Plays one programme video (a replay or a trailer) with its own controls: the big play
// button, a bottom banner (play/pause, elapsed time, progress, remaining time, volume, full
// screen) and a top banner shown in full screen (return, title). It waits, paused, until the
// viewer taps play. Everything runs on the main loop.
class AVVideoView : public lumora::UIView {
public:
    // A black view that follows the system volume and the application's going to the
    // background; it has no controls until playMovieWithURLStr.
    static std::shared_ptr<AVVideoView> initWithFrame(const lumora::CGRect& frame);
    explicit AVVideoView(const lumora::CGRect& frame);
    ~AVVideoView() override;

    void setAvPlayerViewControllerDelegate(std::weak_ptr<AVVideoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Builds the player and every control and starts loading `url`; `previewImageUrl` is a
    // path under the image host (empty: no preview).
    void playMovieWithURLStr(const std::string& url, const std::string& title, const std::string& previewImageUrl);
    void setFullScreenFrame();
    void setCloseFullScreenFrame();
    // Pauses and lets go of every observer.
    void closePlayer();
    // Null until playMovieWithURLStr.
    const std::shared_ptr<lumora::UILabel>& loadingLabel() const { return m_loadingLabel; }

    // "0:09", "10:05", "1:00:05": whole seconds as the time labels show them.
    static std::string convertTimeToString(long long seconds);
    // The elapsed and the remaining time as the labels show them, in the same whole seconds so
    // that together they make the duration ("-" before the remaining one).
    static std::pair<std::string, std::string> timeTexts(double elapsed, double duration);

    // Controls' actions.
    void actionPlayOrPause(lumora::UIButton* sender);
    void actionShowSetting(lumora::UIButton* sender);
    void actionVideoSlideTouchDown(lumora::UISlider* sender);
    void actionVideoSlide(lumora::UISlider* sender);
    void actionVideoSlideTouchUpInside(lumora::UISlider* sender);
    void actionVideoSlideTouchUpOutside(lumora::UISlider* sender);
    void actionShowVolumnSlider(lumora::UIButton* sender);
    void actionVolumnSlide(lumora::UISlider* sender);
    void actionFullScreen(lumora::UIButton* sender);
    void actionCloseFullScreen(lumora::UIButton* sender);
    void actionReturn(lumora::UIButton* sender);

    bool isFullScreen() const { return m_isFullScreen; }
    bool isPlaying() const { return m_isPlaying; }
    bool isShowSetting() const { return m_isShowSetting; }
    bool isReadToPlay() const { return m_isReadToPlay; }
    const std::shared_ptr<AVPlayer>& player() const { return m_player; }
    const std::shared_ptr<LMPlayerView>& playerLayer() const { return m_playerLayer; }
    const std::shared_ptr<lumora::UILabel>& videoCurrentTimeLabel() const { return m_videoCurrentTimeLabel; }
    const std::shared_ptr<lumora::UILabel>& videoLeftTimeLabel() const { return m_videoLeftTimeLabel; }
    const std::shared_ptr<PlaySlider>& playSlider() const { return m_playSlider; }
    const std::shared_ptr<PlaySlider>& volumnSlider() const { return m_volumnSlider; }
    const std::shared_ptr<lumora::UIButton>& bigPlaybackBtn() const { return m_bigPlaybackBtn; }
    const std::shared_ptr<lumora::UIButton>& playBackBtn() const { return m_playBackBtn; }
    const std::shared_ptr<lumora::UIView>& upBanner() const { return m_upBanner; }
    const std::shared_ptr<lumora::UIView>& downBanner() const { return m_downBanner; }
    const std::shared_ptr<lumora::UIButton>& returnMaskBtn() const { return m_returnMaskBtn; }
    const std::shared_ptr<lumora::UIButton>& fullBtn() const { return m_fullBtn; }
    const std::shared_ptr<lumora::UIButton>& closeFullBtn() const { return m_closeFullBtn; }
    const std::shared_ptr<lumora::UIImageView>& previewImageView() const { return m_previewImageView; }

private:
    std::shared_ptr<AVVideoView> self();
    void buildControls(const std::string& title);
    void showPlayBackBtn();
    void restoreAllStatus();
    void monitorMovieProgress();
    void showCurrentTime(CMTime current, CMTime total);
    void itemStatusChanged(AVPlayerItemStatus status);
    void playerItemDidReachEnd();
    void playerItemDidContinue();
    void appDidEnterBackground();
    void volumChangeNotification();
    void seekFromSlider();
    void showPlayIcon();
    void showPauseIcon();
    void startPlaying();
    void stopObserving();
    void layOut(bool fullScreen);

    std::weak_ptr<AVVideoViewDelegate> m_delegate;
    bool m_isFullScreen = false;
    bool m_isPlaying = false;
    bool m_isShowVolummBtn = false;
    bool m_isShowSetting = true;
    bool m_isSliding = false;
    bool m_isReadToPlay = false;
    bool m_isNotStartIndicatorView = false;

    AVPlayer::ObserverToken m_timeObserver;
    std::shared_ptr<AVPlayerItem> m_playerItem;
    std::shared_ptr<AVPlayer> m_player;
    std::shared_ptr<LMPlayerView> m_playerLayer;
    std::shared_ptr<lumora::UIImageView> m_previewImageView;
    std::shared_ptr<lumora::UILabel> m_loadingLabel;
    std::shared_ptr<lumora::UIActivityIndicatorView> m_activityView;
    std::shared_ptr<lumora::UIButton> m_backgroundBtn;
    std::shared_ptr<lumora::UIButton> m_bigPlaybackBtn;
    std::shared_ptr<lumora::UIView> m_upBanner;
    std::shared_ptr<lumora::UIButton> m_returnBtn;
    std::shared_ptr<lumora::UIButton> m_returnMaskBtn;
    std::shared_ptr<lumora::UILabel> m_videoTitle;
    std::shared_ptr<lumora::UIView> m_downBanner;
    std::shared_ptr<lumora::UIButton> m_playBackBtn;
    std::shared_ptr<lumora::UIButton> m_playBackMaskBtn;
    std::shared_ptr<lumora::UILabel> m_videoCurrentTimeLabel;
    std::shared_ptr<lumora::UILabel> m_videoLeftTimeLabel;
    std::shared_ptr<PlaySlider> m_playSlider;
    std::shared_ptr<lumora::UIButton> m_volumnBtn;
    std::shared_ptr<PlaySlider> m_volumnSlider;
    std::shared_ptr<lumora::UIView> m_volumnSliderBackView;
    std::shared_ptr<lumora::UIButton> m_fullBtn;
    std::shared_ptr<lumora::UIButton> m_fullMaskBtn;
    std::shared_ptr<lumora::UIButton> m_closeFullBtn;
};
