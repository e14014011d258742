/*
 * Turns the engine controller's events, which arrive on its own threads, into item status,
 * completions and notifications on the main loop. Opening starts the controller and the render
 * timer; the opened event then takes up a seek asked for meanwhile, or else starts play if it is
 * wanted. `m_wantsPlay` records the caller's wish across opens and seeks, while `m_opening`,
 * `m_ended` and `m_stalled` follow the engine. None of this state is locked, so it must be touched
 * on the main loop only.
 */
#include "player/front/AVPlayer.h"

#include "player/engine/PlayerController.h"
#include "player/front/LMPlayerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <utility>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// At most 25 draws a second.
constexpr auto kRenderTick = 40ms;

int64_t millisecondsOf(CMTime time)
{
    // Multiplies before dividing to keep the fraction: 100 at a time scale of 30 gives 3333 ms. An
    // unknown time counts as 0.
    return time.timescale ? time.value * 1000 / time.timescale : 0;
}

} // namespace

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(std::string url)
{
    return std::make_shared<AVPlayerItem>(std::move(url));
}

void AVPlayerItem::setStatus(AVPlayerItemStatus status)
{
    // A reopened item that is still ReadyToPlay does not notify its observer again.
    if (m_status == status)
        return;
    m_status = status;
    // Calls a copy, so the observer may replace or clear itself through observeStatus while it
    // runs.
    if (auto observer = m_statusObserver)
        observer(status);
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    auto player = std::make_shared<AVPlayer>(std::move(item));
    // Cannot move into the constructor: weak_from_this(), used by the render timer and the event
    // hand-over, is empty until a shared_ptr owns the player.
    player->open();
    return player;
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_item(std::move(item))
{
    m_controller = player_controller_create(onEngineEvent);
    player_controller_set_user_data(m_controller, this);
    player_controller_set_denoise(m_controller, 0);
}

AVPlayer::~AVPlayer()
{
    if (m_renderTimer)
        m_renderTimer->invalidate();
    player_controller_stop(m_controller);
    // The controller holds the view as a raw pointer, so it is detached here, before the members
    // are destroyed and `m_layer` lets go of it.
    player_controller_set_video_output(m_controller, nullptr, nullptr);
    player_controller_destroy(m_controller);
}

// Runs on an engine thread: the player is reached on the main loop only, and not once it has
// gone (the controller, and its threads, end before it does).
void AVPlayer::onEngineEvent(PlayerController* controller, int code, int a, int)
{
    auto* player = static_cast<AVPlayer*>(player_controller_user_data(controller));
    if (!player)
        return;
    RunLoop::main().post([weak = player->weak_from_this(), code, a] {
        if (auto self = weak.lock())
            self->handleEvent(code, a);
    });
}

void AVPlayer::open()
{
    if (m_item->url().empty()) {
        m_item->setStatus(AVPlayerItemStatus::Failed);
        return;
    }
    // `m_ended` stays set until the opened event, so play() and seekToTime() also check
    // `m_opening` to avoid opening twice.
    m_opening = true;
    player_controller_open_url(m_controller, m_item->url().c_str());
    startRenderTick();
}

void AVPlayer::handleEvent(int code, int a)
{
    switch (code) {
    case PLAYER_EVENT_OPENED: {
        m_opening = false;
        m_ended = false;
        const int64_t ms = player_controller_duration(m_controller);
        // Without a positive duration the item keeps a zero time scale, meaning unknown.
        m_item->m_duration = ms > 0 ? CMTimeMake(ms, 1000) : CMTime{};
        m_item->setStatus(AVPlayerItemStatus::ReadyToPlay);
        // Taken and cleared in one step, so a later open does not repeat this seek; -1 means none
        // was asked for.
        const int64_t seekMs = std::exchange(m_reopenSeekMs, -1);
        if (seekMs > 0)
            player_controller_seek(m_controller, int32_t(seekMs));
        else if (seekMs == 0)
            finishSeek(true);
        else if (m_wantsPlay)
            player_controller_play(m_controller);
        break;
    }
    case PLAYER_EVENT_ERROR:
        m_opening = false;
        m_wantsPlay = false;
        m_item->setStatus(AVPlayerItemStatus::Failed);
        // Both pending completions end with false, so no caller is left waiting after an error.
        finishSeek(false);
        finishPreroll(false);
        break;
    case PLAYER_EVENT_SEEK_DONE:
        // The engine resumes what played before the seek; the player's own wish decides.
        if (m_wantsPlay)
            player_controller_play(m_controller);
        else
            player_controller_pause(m_controller);
        // Comes after play or pause, so a completion that calls either has the last word.
        finishSeek(true);
        break;
    case PLAYER_EVENT_STOPPED:
        m_ended = true;
        // Cleared before the notification, so an observer that calls play() to loop the item keeps
        // its new wish.
        m_wantsPlay = false;
        NotificationCenter::defaultCenter().postNotificationName(AVPlayerItemDidPlayToEndTimeNotification, m_item);
        break;
    case PLAYER_EVENT_BUFFERING:
        // `m_stalled` limits this to one notification per stall, until an event with 1 reports
        // data again.
        if (a == 0 && m_wantsPlay && !m_stalled) {
            m_stalled = true;
            NotificationCenter::defaultCenter().postNotificationName(AVPlayerItemPlaybackStalledNotification, m_item);
        } else if (a == 1) {
            m_stalled = false;
            finishPreroll(true);
        }
        break;
    }
}

void AVPlayer::play()
{
    m_wantsPlay = true;
    // The input is closed at the end, so playing again means reopening; the opened event then
    // starts play.
    if (m_ended && !m_opening) {
        open();
        return;
    }
    // While a seek's completion is pending only the wish is recorded, and the seek-done event acts
    // on it.
    if (!m_opening && !m_seekCompletion)
        player_controller_play(m_controller);
    startRenderTick();
}

void AVPlayer::pause()
{
    m_wantsPlay = false;
    player_controller_pause(m_controller);
}

CMTime AVPlayer::currentTime() const
{
    // The input is closed by now, so the position is given as the item's duration, which may be
    // unknown.
    if (m_ended)
        return m_item->duration();
    return CMTimeMake(player_controller_current_time(m_controller), 1000);
}

void AVPlayer::seekToTime(CMTime time, Completion completion)
{
    // The earlier seek's completion runs before the new one is stored, so it cannot be mistaken
    // for it.
    finishSeek(false);
    m_seekCompletion = std::move(completion);
    const int64_t ms = std::max<int64_t>(0, millisecondsOf(time));
    if (m_item->status() == AVPlayerItemStatus::Failed) {
        finishSeek(false);
    } else if (m_ended || m_opening) {
        // A closed input opens again first; an open in flight seeks once it is done.
        m_reopenSeekMs = ms;
        // Only the latest target is kept: asking for 5000 and then 8000 ms during one open leads
        // to a single seek to 8000.
        if (!m_opening)
            open();
    } else {
        player_controller_seek(m_controller, int32_t(ms));
    }
}

void AVPlayer::prerollAtRate(float, Completion completion)
{
    finishPreroll(false);
    m_prerollCompletion = std::move(completion);
    // When data flows, the completion is posted and so does not run inside this call. During a
    // stall it waits for the buffering event, or for an error.
    if (!m_stalled)
        RunLoop::main().post([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->finishPreroll(true);
        });
}

AVPlayer::ObserverToken AVPlayer::addPeriodicTimeObserverForInterval(CMTime interval, TimeObserver observer)
{
    // At least 1 ms, so an unknown or zero interval still gives a valid timer. It fires while
    // paused too.
    const auto period = std::chrono::milliseconds(std::max<int64_t>(1, millisecondsOf(interval)));
    return Timer::scheduled(period, true, [weak = weak_from_this(), observer = std::move(observer)](Timer& timer) {
        auto self = weak.lock();
        if (!self)
            return timer.invalidate();
        observer(self->currentTime());
    }, RunLoopMode::Common);
}

void AVPlayer::removeTimeObserver(const ObserverToken& token)
{
    if (token)
        token->invalidate();
}

std::shared_ptr<LMPlayerView> AVPlayer::playerLayerWithFrame(const CGRect& frame)
{
    // `frame` counts only when the view is made. If that fails, `m_layer` stays null and the next
    // call tries again.
    if (!m_layer) {
        player_controller_build_video(m_controller);
        m_layer = LMPlayerView::create(frame);
        if (m_layer) {
            m_layer->setFillsView(true);
            player_controller_set_video_output(m_controller, LMPlayerView::drawPicture, m_layer.get());
        }
    }
    return m_layer;
}

// The tick draws the picture that is due; it holds the player weakly and ends with it.
void AVPlayer::startRenderTick()
{
    // Both open() and play() come here; this keeps them to one running timer.
    if (m_renderTimer && m_renderTimer->isValid())
        return;
    m_renderTimer = Timer::scheduled(kRenderTick, true, [weak = weak_from_this()](Timer& timer) {
        auto self = weak.lock();
        if (!self)
            return timer.invalidate();
        const int status = player_controller_status(self->m_controller);
        // Ready and paused count too, so a picture can appear before play or after a seek while
        // paused.
        if (status == PLAYER_STATUS_READY || status == PLAYER_STATUS_PLAYING || status == PLAYER_STATUS_PAUSED)
            player_controller_render(self->m_controller);
    }, RunLoopMode::Common);
}

void AVPlayer::finishSeek(bool finished)
{
    // Emptied before the call, so the completion may start another seek without its new completion
    // being lost.
    if (auto completion = std::exchange(m_seekCompletion, nullptr))
        completion(finished);
}

void AVPlayer::finishPreroll(bool finished)
{
    // Emptied first for the same reason: the completion may ask for another preroll.
    if (auto completion = std::exchange(m_prerollCompletion, nullptr))
        completion(finished);
}
