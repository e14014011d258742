/*
 * Drives one room's player by turning its status events into retries, switches between two stream
 * addresses, and loading-view texts for the host. startPlay creates the player on first use. Its
 * events then reach playChangeStateMsgType, which clears the failure counts when a stream opens
 * and otherwise goes through reconnectPlay or playNextUrl to playAgain. Two counters are kept
 * apart: one limits the tries on the current address, the other sets the pause before the next
 * try. Delayed work is queued on the main run loop under this object and a key, so exitRoom can
 * withdraw all of it.
 */
#include "room/LivePlaybackControl.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "player/front/LivePlayer.h"
#include "room/LivePlaybackHost.h"
#include "service/LiveInfo.h"
#include "shell/ui/StarIsLive.h"

#include <algorithm>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

constexpr int kRetries = 3;
constexpr int kFirstTimeout = 4;
// A new player's first picture view, before its stream opens.
const CGRect kFirstPictureFrame = CGRectMake(0, 0, 320, 240);

// These keys name delayed calls on the run loop. cancelPerforms finds a pending call by owner and
// key, so queueing and cancelling must use the same constant.
const char* const kSelShowPlayWaiting = "showPlayWaiting";
const char* const kSelOpenIdleTimerDisabled = "openIdleTimerDisabled";
const char* const kSelPlayAgain = "playAgain";

const std::string kNoLiveYet = "该房间还没有直播";
const std::string kStarResting = "当前主播休息喇，先去其它直播间看看吧";
const std::string kNetworkRetry = "网络连接出错，点击屏幕重试";
const std::string kLiveEnded = "主播已经结束直播";
const std::string kNetworkError = "网络错误，请检查网络";
const std::string kReconnecting = "重新连接";

// The RTMP time-out of retry n (1 to 3) on the same stream.
int retryTimeout(int retry)
{
    return retry <= 1 ? 4 : retry == 2 ? 6 : 10;
}

// The pause grows from a second and stops growing at half a minute.
constexpr auto kFirstRetryDelay = 1s;
constexpr auto kLongestRetryDelay = 30s;

std::optional<std::string> nonEmpty(const LiveInfo::Text& text)
{
    if (text && !text->empty())
        return text;
    return std::nullopt;
}

} // namespace

std::shared_ptr<LivePlaybackControl> LivePlaybackControl::create(LivePlaybackHost& host, PlayerFactory makePlayer,
                                                                 RoomPlaybackRules rules)
{
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is
    // required because the player and notification callbacks use weak_from_this and
    // shared_from_this.
    return std::shared_ptr<LivePlaybackControl>(new LivePlaybackControl(host, std::move(makePlayer), rules));
}

LivePlaybackControl::LivePlaybackControl(LivePlaybackHost& host, PlayerFactory makePlayer, RoomPlaybackRules rules)
    : m_host(host), m_makePlayer(std::move(makePlayer)), m_rules(rules),
      m_playBgView(std::make_shared<UIView>(rules.videoArea))
{
    // starLive() and setStarLive() dereference this pointer unchecked, so it must be set before
    // anything else runs.
    if (!m_rules.starLive)
        m_rules.starLive = &gStarIsLive;
    m_playBgView->setBackgroundColor(UIColor::blackColor());
}

LivePlaybackControl::~LivePlaybackControl()
{
    exitRoom();
}

int LivePlaybackControl::playerStatus() const
{
    return m_player ? m_player->status() : 6;
}

void LivePlaybackControl::playRoomStreams()
{
    const LiveInfo& info = LiveInfo::sharedInstance();
    if (auto low = nonEmpty(info.lowPlayUrl)) {
        startPlay(StreamLow, *low);
    } else if (auto high = nonEmpty(info.playUrl)) {
        startPlay(StreamHigh, *high);
    } else if (m_rules.tellsShowEnded) {
        setStarLive(false);
        // m_isPlayed is never cleared once a stream has opened, so it tells a show that ended
        // during this visit from one that never began.
        setTip(m_isPlayed ? kLiveEnded : kNoLiveYet);
    }
}

void LivePlaybackControl::startPlay(int streamType, const std::string& path)
{
    // Runs before the new type is stored, so a retry queued for the former address cannot fire
    // against this one and both streams may be tried again.
    startOver();
    m_playStreamType = streamType;
    startPlay(std::optional<std::string>(path));
}

void LivePlaybackControl::startPlay(const std::optional<std::string>& path)
{
    if (!path || path->empty()) {
        setTip(kNoLiveYet);
        return;
    }
    // A queued retry would otherwise restart the older address after this one has begun.
    RunLoop::main().cancelPerforms(this, kSelPlayAgain);
    if (m_player) {
        m_player->stop();
        Log::write("will play path -- - - - -  - - - -  " + *path);
        playWithTimeout(*path, kFirstTimeout);
        if (!m_playBgView->viewWithTag(m_rules.pictureTag) && m_playView)
            m_playBgView->addSubview(m_playView);
        return;
    }
    // exitRoom empties m_player, so a late call skips the branch above and stops here instead of
    // building a new player.
    if (m_isExitRoom)
        return;
    createPlayer();
    playWithTimeout(*path, kFirstTimeout);
    Log::write("will invoke build playerView ---- -- - - - -  - - - - - ");
    m_playView = m_player->buildPlayerViewWithFrame(kFirstPictureFrame);
    if (m_playView)
        m_playView->setTag(m_rules.pictureTag);
    // A picture view left from before goes now; the new one goes in once the stream opens.
    if (auto old = m_playBgView->viewWithTag(m_rules.pictureTag))
        old->removeFromSuperview();
    else if (m_playView)
        m_playBgView->addSubview(m_playView);
}

void LivePlaybackControl::createPlayer()
{
    m_player = m_makePlayer();
    // The handler holds only a weak reference. A strong one would form a cycle, since the control
    // owns the player that stores the handler.
    m_player->addPlayerStatusHandle([weak = weak_from_this()](int type, int code) {
        if (auto self = weak.lock())
            self->playChangeStateMsgType(type, code);
    });
    observeInterruptions();
}

void LivePlaybackControl::observeInterruptions()
{
    auto& center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    const void* ownPlayer = m_player->notificationObject();
    center.addObserver<LivePlaybackControl>(
        shared_from_this(), [](LivePlaybackControl& self, const Notification&) { self.beginInteruption(); },
        liveplayer_beginInteruption, ownPlayer);
    center.addObserver<LivePlaybackControl>(
        shared_from_this(), [](LivePlaybackControl& self, const Notification&) { self.endInteruption(); },
        liveplayer_endInteruption, ownPlayer);
}

void LivePlaybackControl::playWithTimeout(const std::string& path, int seconds)
{
    m_player->setrtmptimeout(seconds);
    m_player->playLiveWithPath(path);
}

void LivePlaybackControl::playChangeStateMsgType(int type, int code)
{
    switch (type) {
    case 1:
        dismissStatus();
        setStarLive(true);
        m_isPlayed = true;
        // Only the try and failure counts restart when a stream opens. m_isLastOne stays set until
        // startOver, so a switch made earlier still counts.
        m_reconnectPlayTime = 0;
        m_failuresInRow = 0;
        showVideoView();
        m_host.streamDidOpen();
        break;
    case 3:
        cancelPlayWaiting();
        // Drops only the control's reference. The picture stays inside m_playBgView until
        // showVideoView or startPlay removes it by its tag.
        m_playView = nullptr;
        // Counted before reconnectPlay, because playAgain derives its pause from this number: the
        // first failure already waits 1 s.
        failed();
        // The flag is tested before it is cleared below, so the first end of a stream still
        // retries. A second end with no opening in between finds it false and shows the resting
        // tip.
        if (starLive())
            reconnectPlay();
        else
            setTip(kStarResting);
        if (m_rules.tellsShowEnded)
            setStarLive(false);
        break;
    case 5:
        dismissStatus();
        m_playView = nullptr;
        failed();
        // Code 4 skips the three retries and moves straight to the other stream, or gives up if a
        // switch has already been made.
        if (code == 4) {
            if (m_isLastOne) {
                setTip(kStarResting);
                setStarLive(false);
            } else {
                playNextUrl();
            }
        } else if (code >= 1 && code <= 5) {
            // Reached when the retries after a switch are used up too. The tip is set before
            // playNextUrl, which replaces it if there is no other address to play.
            if (m_rules.tellsShowEnded && m_reconnectPlayTime == kRetries && m_isLastOne) {
                setTip(kNetworkRetry);
                playNextUrl();
            } else {
                reconnectPlay();
            }
        }
        break;
    case 6:
        if (code == 0) {
            // Buffering reported again restarts the 3 s wait, so at most one waiting call is
            // pending.
            cancelPlayWaiting();
            RunLoop::main().performAfter(3s, this, kSelShowPlayWaiting, [weak = weak_from_this()] {
                if (auto self = weak.lock())
                    self->showPlayWaiting();
            });
        } else if (code == 1) {
            closePlayWaitting();
        }
        break;
    default:
        break;
    }
}

void LivePlaybackControl::showVideoView()
{
    // The old picture goes first because views are looked up by tag, and two with the same tag
    // would be ambiguous. The new one takes the full video area instead of the fixed first frame.
    if (auto old = m_playBgView->viewWithTag(m_rules.pictureTag))
        old->removeFromSuperview();
    if (!m_player)
        return;
    m_playView = m_player->buildPlayerViewWithFrame(m_playBgView->bounds());
    if (!m_playView)
        return;
    m_playView->setTag(m_rules.pictureTag);
    m_playBgView->addSubview(m_playView);
}

void LivePlaybackControl::reconnectPlay()
{
    // For a stream that never opens and fails with code 1 each time, the retries wait 1, 2 and 4 s
    // with time-outs of 4, 6 and 10 s. The fourth failure lands here and switches after 8 s.
    if (m_reconnectPlayTime == kRetries) {
        playNextUrl();
        return;
    }
    cancelPlayWaiting();
    startLoading(kReconnecting);
    ++m_reconnectPlayTime;
    playAgain(playLowOrHighStream(), retryTimeout(m_reconnectPlayTime));
}

void LivePlaybackControl::playNextUrl()
{
    m_reconnectPlayTime = 0;
    m_isLastOne = true;
    const LiveInfo& info = LiveInfo::sharedInstance();
    int next = StreamNone;
    std::optional<std::string> path;
    // path is assigned only in the branch whose type matches, and an empty address leaves it
    // unset. The last branch therefore runs with no path, and playAgain below merely stops the
    // player.
    if (m_playStreamType == StreamLow && (path = nonEmpty(info.playUrl)))
        next = StreamHigh;
    else if (m_playStreamType == StreamHigh && (path = nonEmpty(info.lowPlayUrl)))
        next = StreamLow;
    else
        setTip(m_isPlayed && m_rules.tellsShowEnded ? kLiveEnded : kNetworkError);
    if (path && m_rules.announcesSwitch)
        startLoading(kReconnecting);
    m_playStreamType = next;
    playAgain(path, kFirstTimeout);
}

// Another star or a reset room owes nothing to the failures of the stream before it.
void LivePlaybackControl::startOver()
{
    RunLoop::main().cancelPerforms(this, kSelPlayAgain);
    m_failuresInRow = 0;
    m_reconnectPlayTime = 0;
    m_isLastOne = false;
}

void LivePlaybackControl::failed()
{
    ++m_failuresInRow;
}

Clock::Duration LivePlaybackControl::retryDelay(int failures)
{
    if (failures <= 0)
        return Clock::Duration::zero();
    // Doubles once per failure after the first: 1, 2, 4, 8, 16, then 32 cut to 30 s. The loop ends
    // once the limit is passed, so a large count cannot overflow the duration.
    Clock::Duration delay = kFirstRetryDelay;
    for (int i = 1; i < failures && delay < kLongestRetryDelay; ++i)
        delay *= 2;
    return std::min<Clock::Duration>(delay, kLongestRetryDelay);
}

void LivePlaybackControl::playAgain(const std::optional<std::string>& path, int seconds)
{
    // Keeps at most one attempt queued; the newest path and time-out replace the earlier ones.
    RunLoop::main().cancelPerforms(this, kSelPlayAgain);
    if (!m_player)
        return;
    m_player->stop();
    m_player->setrtmptimeout(seconds);
    if (!path)
        return;
    const Clock::Duration delay = retryDelay(m_failuresInRow);
    // With no failures counted, as after retryPlay, the stream starts within this call instead of
    // through the run loop.
    if (delay == Clock::Duration::zero())
        return m_player->playLiveWithPath(*path);
    RunLoop::main().performAfter(delay, this, kSelPlayAgain, [weak = weak_from_this(), path = *path, seconds] {
        if (auto self = weak.lock(); self && self->m_player)
            self->playWithTimeout(path, seconds);
    });
}

void LivePlaybackControl::setTip(const std::string& text)
{
    // Every change to the loading view passes through setTip, startLoading or dismissStatus, which
    // keeps this flag in step with the text shown. Calling the host directly would let a tap act
    // on a tip that is gone.
    m_tipAsksTap = text == kNetworkRetry;
    m_host.setLoadingTip(text);
}

void LivePlaybackControl::startLoading(const std::string& text)
{
    m_tipAsksTap = false;
    m_host.startLoading(text);
}

void LivePlaybackControl::dismissStatus()
{
    m_tipAsksTap = false;
    m_host.dismissStatus();
}

std::optional<std::string> LivePlaybackControl::playLowOrHighStream() const
{
    const LiveInfo& info = LiveInfo::sharedInstance();
    if (m_playStreamType == StreamLow)
        return nonEmpty(info.lowPlayUrl);
    if (m_playStreamType == StreamHigh)
        return nonEmpty(info.playUrl);
    return std::nullopt;
}

void LivePlaybackControl::retryPlay()
{
    // Clears the pause but not the number of tries, so a tap after the third retry goes to the
    // other stream.
    m_failuresInRow = 0;
    startLoading("正在加载直播");
    reconnectPlay();
}

void LivePlaybackControl::showPlayWaiting()
{
    startLoading("缓冲中");
}

void LivePlaybackControl::closePlayWaitting()
{
    cancelPlayWaiting();
    dismissStatus();
}

void LivePlaybackControl::cancelPlayWaiting()
{
    RunLoop::main().cancelPerforms(this, kSelShowPlayWaiting);
}

void LivePlaybackControl::beginInteruption()
{
    if (m_player)
        m_player->stop();
}

void LivePlaybackControl::endInteruption()
{
    auto path = playLowOrHighStream();
    // Plays only if the star is still on air and the current type has an address. The count of
    // tries is left untouched.
    if (m_player && starLive() && path) {
        playWithTimeout(*path, kFirstTimeout);
        if (m_rules.stillTipAfterInterruption)
            setTip(kReconnecting);
        else
            startLoading(kReconnecting);
    }
    RunLoop::main().performAfter(1s, this, kSelOpenIdleTimerDisabled,
                                 [] { UIApplication::sharedApplication().setIdleTimerDisabled(true); });
}

void LivePlaybackControl::tapGesture(UIGestureRecognizer* recognizer)
{
    if (!recognizer || recognizer->state() != UIGestureRecognizerStateEnded)
        return;
    if (!m_playBgView->bounds().contains(recognizer->locationInView(m_playBgView.get())))
        return;
    // The order sets priority: an open board is closed first, then the network tip retries, and
    // only a tap with neither opens the rush-seat view.
    if (m_host.isActing()) {
        m_host.hideAllActions();
        return;
    }
    if (m_tipAsksTap)
        return retryPlay();
    m_host.showRushSeat(playerStatus() != 6);
}

void LivePlaybackControl::exitRoom()
{
    m_isExitRoom = true;
    // Without a key this withdraws every delayed call of the control: the waiting text, the queued
    // retry and the idle-timer change.
    RunLoop::main().cancelPerforms(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    // The player is moved out first, so m_player is already null while it is being destroyed. The
    // destructor's second call then finds nothing to destroy.
    if (auto player = std::move(m_player))
        player->destory();
}

void LivePlaybackControl::stopPlayer()
{
    startOver();
    if (m_player)
        m_player->stop();
}

void LivePlaybackControl::setEnableVideo(bool enable)
{
    if (m_player)
        m_player->setEnableVideo(enable);
}

void LivePlaybackControl::setOnlyAudio(bool onlyAudio)
{
    if (m_player)
        m_player->setOnlyAudio(onlyAudio);
}
