/*
 * Plays radio, live and recorded sources through a PlayerController and ties it to the audio
 * session, the picture view and the application's moves to and from the background. The calls that
 * take a path only open it; the controller's events are posted to the main loop, where handleEvent
 * starts playback once the input has opened. A repeating timer on the same loop renders the
 * pictures. Players must come from init or initWithPath, which do the wiring, and destory takes it
 * apart in order, at the latest from the destructor.
 */
#include "player/front/LivePlayer.h"

#include "player/front/IosAudioPlayer.h"
#include "player/front/LMPlayerView.h"
#include "player/front/PlayerRecording.h"
#include "player/effects/AudioEffect.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIApplication.h"

#include <atomic>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

const std::string kWillResignActive = "UIApplicationWillResignActiveNotification";
const std::string kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";

// Read when a player is made and when a render timer starts, so a change does not reach a player
// or timer already running.
std::atomic<bool> g_lowDevice{false};

// Steers later behaviour too: SourceRecord selects play-and-record and is paused, not closed, by
// an interruption; only SourceLive is reopened on return from the background.
enum SourceType { SourceRadio = 1, SourceLive = 2, SourceRecord = 3 };

} // namespace

void LivePlayer::setLowDevice(bool low)
{
    g_lowDevice = low;
}

bool LivePlayer::lowDevice()
{
    return g_lowDevice;
}

LivePlayer::LivePlayer() = default;

std::shared_ptr<LivePlayer> LivePlayer::init()
{
    // The wiring needs shared_from_this and a weak delegate, which work only once a shared_ptr
    // owns the player, so it is done here and not in the constructor.
    auto player = std::make_shared<LivePlayer>();
    player->setupNotification();
    player->audioConfigure = std::make_shared<IosAudioPlayer>();
    player->audioConfigure->setDelegate(player);
    player->controller = player_controller_create(live_player_on_event);
    player_controller_set_user_data(player->controller, player.get());
    if (lowDevice())
        player_controller_set_low_rate(player->controller);
    return player;
}

std::shared_ptr<LivePlayer> LivePlayer::initWithPath(const std::string& path)
{
    if (path.empty()) {
        Log::write("LivePlayer , path can not be null !");
        return nullptr;
    }
    auto player = init();
    std::lock_guard guard(player->playLock);
    player_controller_open_url(player->controller, path.c_str());
    return player;
}

LivePlayer::~LivePlayer()
{
    destory();
}

// Runs on the thread that raised the event; the player is reached on the main loop only, and
// not at all once it has gone (its controller, and with it this thread, ends before it does).
void LivePlayer::live_player_on_event(PlayerController* controller, int code, int a, int b)
{
    // Null until init has set the user data; an event before that is dropped.
    auto* player = static_cast<LivePlayer*>(player_controller_user_data(controller));
    if (!player)
        return;
    // A recording stopped before its start command ran says nothing.
    if (code == PLAYER_EVENT_RECORD_STARTED && player->_sourceType == SourceRecord && !player->m_isRecording)
        return;
    RunLoop::main().post([weak = player->weak_from_this(), code, a, b] {
        if (auto self = weak.lock())
            self->handleEvent(code, a, b);
    });
}

void LivePlayer::handleEvent(int code, int a, int b)
{
    // An event posted before destory may run after it.
    if (!controller)
        return;
    if (code == PLAYER_EVENT_STOPPED) {
        forgetEffects();
        closeInput();
        if (completionHandle)
            completionHandle();
        unDetachReanderLoop();
    }
    if (messageHandleBlock)
        messageHandleBlock(code, a, b);
    // The handlers above may have called destory, so the controller is tested again.
    if (code == PLAYER_EVENT_OPENED && controller)
        player_controller_play(controller);
}

void LivePlayer::playFMWithPath(const std::string& path)
{
    // Set before playWithPath, which picks the session category from it.
    _sourceType = SourceRadio;
    playWithPath(path);
}

void LivePlayer::playLiveWithPath(const std::string& path)
{
    _sourceType = SourceLive;
    // Kept so that appDidBecomeActive can reopen the stream.
    m_livePath = path;
    playWithPath(path);
}

void LivePlayer::playRecordWithPath(const std::string& path)
{
    _sourceType = SourceRecord;
    playWithPath(path);
}

void LivePlayer::playWithPath(const std::string& path)
{
    if (!controller || path.empty())
        return;
    setUpAudioSession();
    if (status() == PLAYER_STATUS_PLAYING)
        stop();
    // The open closes the chains the effects live on.
    forgetEffects();
    // Taken only now because stop() locks playLock itself in closeInput.
    std::lock_guard guard(playLock);
    player_controller_open_url(controller, path.c_str());
}

void LivePlayer::setUpAudioSession()
{
    if (audioConfigure)
        audioConfigure->setUpAudioSession(_sourceType == SourceRecord ? AVAudioSessionCategoryPlayAndRecord
                                                                      : AVAudioSessionCategoryPlayback);
}

void LivePlayer::setrtmptimeout(int seconds)
{
    player_controller_set_rtmp_timeout(controller, seconds);
}

void LivePlayer::addPlayerStatusHandle(StatusHandle handle)
{
    // An empty handle leaves the earlier one in place, whereas setOnCompletionBlock accepts an
    // empty function and so clears the callback.
    if (handle)
        messageHandleBlock = std::move(handle);
}

void LivePlayer::setOnCompletionBlock(std::function<void()> completion)
{
    completionHandle = std::move(completion);
}

void LivePlayer::play()
{
    // An interruption leaves the session inactive, and its end comes through here, so the session
    // is activated again before playback.
    setUpAudioSession();
    if (status() != PLAYER_STATUS_PLAYING)
        player_controller_play(controller);
}

void LivePlayer::pause()
{
    player_controller_pause(controller);
}

void LivePlayer::stop()
{
    // Effects are forgotten before the input closes, as in handleEvent. The render timer is left
    // running, and render() draws only in the ready and playing states.
    forgetEffects();
    closeInput();
}

void LivePlayer::closeInput()
{
    std::lock_guard guard(playLock);
    player_controller_stop(controller);
}

void LivePlayer::destory()
{
    if (!controller)
        return;
    stop();
    unRegisterNotification();
    unDetachReanderLoop();
    // Cleared before the teardown, so status(), duration() and currentTime() already answer as
    // stopped and a second destory returns at once.
    PlayerController* gone = std::exchange(controller, nullptr);
    // The engine was given playerView as a bare pointer, so it is taken back before the view can
    // go.
    player_controller_set_video_output(gone, nullptr, nullptr);
    player_controller_destroy(gone);
    messageHandleBlock = nullptr;
    completionHandle = nullptr;
    if (audioConfigure) {
        audioConfigure->setDelegate({});
        audioConfigure->removeAudioSession();
        audioConfigure.reset();
    }
}

int LivePlayer::status() const
{
    return controller ? player_controller_status(controller) : PLAYER_STATUS_STOPPED;
}

float LivePlayer::duration() const
{
    return controller ? player_controller_duration(controller) / 1000.0f : 0;
}

float LivePlayer::currentTime() const
{
    return controller ? player_controller_current_time(controller) / 1000.0f : 0;
}

void LivePlayer::seekToTime(double ms)
{
    // Takes milliseconds while currentTime() gives seconds: to return to 12.5, pass 12500. A
    // fraction of a millisecond is cut off.
    player_controller_seek(controller, static_cast<int32_t>(ms));
}

int LivePlayer::videoWidth() const
{
    return player_controller_video_width(controller);
}

int LivePlayer::videoHeight() const
{
    return player_controller_video_height(controller);
}

void LivePlayer::setEnableVideo(bool enable)
{
    player_controller_switch(controller, enable ? 1 : 0);
}

void LivePlayer::setOnlyAudio(bool onlyAudio)
{
    setJustAudio(onlyAudio);
    setEnableVideo(!onlyAudio);
}

void LivePlayer::mutePlay(bool mute)
{
    // The same switch carries two settings: 0 and 1 turn video off and on, 2 and 3 mute and
    // unmute.
    player_controller_switch(controller, mute ? 2 : 3);
}

void LivePlayer::setDenoiseFlag(bool flag)
{
    player_controller_set_denoise(controller, flag);
}

void LivePlayer::setUnicomProxy(const std::string& header)
{
    player_controller_set_unicom_proxy(controller, header.c_str());
}

void LivePlayer::setProxyServer(const std::string& host, int port)
{
    player_controller_set_http_proxy(controller, host.c_str(), port);
}

bool LivePlayer::inputAvailable() const
{
    return audioConfigure && audioConfigure->inputAvailable();
}

bool LivePlayer::hasHeadphone() const
{
    return audioConfigure && audioConfigure->hasHeadphone();
}

bool LivePlayer::isHeadphone()
{
    // Asks the session directly and accepts wired headphones or A2DP only; hasHeadphone() instead
    // reports that the last tracked route did not use the built-in speaker.
    for (const auto& port : AVAudioSession::sharedInstance().currentRoute().outputs) {
        if (port.portType == AVAudioSessionPortHeadphones || port.portType == AVAudioSessionPortBluetoothA2DP)
            return true;
    }
    return false;
}

std::shared_ptr<LMPlayerView> LivePlayer::buildPlayerViewWithFrame(const CGRect& frame)
{
    if (_isBackground)
        return nullptr;
    // Built once: later calls return the same view and ignore `frame`, but still restart the
    // render timer if it has stopped.
    if (!playerView) {
        if (!controller)
            Log::write("build view while controller is Null");
        player_controller_build_video(controller);
        playerView = LMPlayerView::create(frame);
        if (playerView)
            player_controller_set_video_output(controller, LMPlayerView::drawPicture, playerView.get());
    }
    detachRenderLooP();
    return playerView;
}

void LivePlayer::render()
{
    const int now = status();
    if (now == PLAYER_STATUS_READY || now == PLAYER_STATUS_PLAYING)
        player_controller_render(controller);
}

// The render tick runs on the main loop (also while a scroll view is dragged), so drawing
// never races the view; it holds the player weakly, so a player dropped without destory ends.
void LivePlayer::detachRenderLooP()
{
    // A call while the timer runs only sets the flag, so the player does not get a second timer.
    m_renderLoop = true;
    if (m_renderTimer && m_renderTimer->isValid())
        return;
    const auto interval = lowDevice() ? 35ms : 50ms;
    m_renderTimer = Timer::scheduled(interval, true, [weak = weak_from_this()](Timer& timer) {
        auto self = weak.lock();
        if (!self || !self->m_renderLoop) {
            timer.invalidate();
            return;
        }
        if (!self->m_justAudio)
            self->render();
    }, RunLoopMode::Common);
}

void LivePlayer::unDetachReanderLoop()
{
    // The flag also ends the timer from inside, should a tick still come.
    m_renderLoop = false;
    if (m_renderTimer)
        m_renderTimer->invalidate();
    m_renderTimer = nullptr;
}

void LivePlayer::setupNotification()
{
    // Removing first keeps a repeated call from registering each handler twice.
    unRegisterNotification();
    auto& center = NotificationCenter::defaultCenter();
    auto self = shared_from_this();
    center.addObserver<LivePlayer>(self, [](LivePlayer& p, const Notification&) { p.appWillResignActive(); },
                                   kWillResignActive);
    center.addObserver<LivePlayer>(self, [](LivePlayer& p, const Notification&) { p.appDidBecomeActive(); },
                                   kDidBecomeActive);
}

void LivePlayer::unRegisterNotification()
{
    NotificationCenter::defaultCenter().removeObserver(this, kWillResignActive);
    NotificationCenter::defaultCenter().removeObserver(this, kDidBecomeActive);
}

void LivePlayer::appWillResignActive()
{
    Log::write("[ 切换至后台 ]");
    _isBackground = true;
    // Drawing runs on this thread, so no draw is in progress here. Sound goes on.
    unDetachReanderLoop();
    if (playerView) {
        setEnableVideo(false);
        beginBackgroundTask();
    }
}

// The task ends itself when the system's allowance runs out.
void LivePlayer::beginBackgroundTask()
{
    // The identifier is known only after the handler has been created, so both share it through
    // this pointer.
    auto task = std::make_shared<UIBackgroundTaskIdentifier>(UIBackgroundTaskInvalid);
    *task = UIApplication::sharedApplication().beginBackgroundTaskWithExpirationHandler([task] {
        // The exchange resets the identifier, so the task is ended at most once even if the
        // handler runs again.
        RunLoop::main().post([task] {
            if (*task != UIBackgroundTaskInvalid)
                UIApplication::sharedApplication().endBackgroundTask(std::exchange(*task, UIBackgroundTaskInvalid));
        });
    });
}

// An input that is still open plays on; one that was closed meanwhile (by an interruption, an
// error or the screen) is opened again when it was a live stream.
void LivePlayer::appDidBecomeActive()
{
    Log::write("[ 切换到前台 ]");
    _isBackground = false;
    if (!playerView)
        return;
    const int now = status();
    // Relies on the order of the status values: everything from OPENING to PAUSED counts as an
    // open input.
    if (now >= PLAYER_STATUS_OPENING && now <= PLAYER_STATUS_PAUSED) {
        player_controller_play(controller);
    } else if (_sourceType == SourceLive && !m_livePath.empty()) {
        // Playback follows when handleEvent receives the opened event.
        std::lock_guard guard(playLock);
        player_controller_open_url(controller, m_livePath.c_str());
    }
    // Undoes the switch-off in appWillResignActive, unless the player is set to sound only.
    setEnableVideo(!m_justAudio);
    detachRenderLooP();
}

void LivePlayer::IosAudioPlayerBeginInterruptionWithState(IosAudioPlayer&, int)
{
    // Recording only pauses, so its input stays open for play() at the end of the interruption;
    // radio and live inputs are closed.
    if (m_isRecording || _sourceType == SourceRecord)
        pause();
    else
        closeInput();
    if (_isRecord)
        pauseRecord();
    // Posted last, when playback and recorder have already been told to halt.
    NotificationCenter::defaultCenter().postNotificationName(liveplayer_beginInteruption, this);
    Log::write(" <<<<<<<<<<<<<<<   did pause");
}

// A recording's backing track plays again too: the recorder moves on only while both the
// backing track and the voice arrive, so a backing track left paused would hold the voice back.
void LivePlayer::IosAudioPlayerEndInterruptionWithState(IosAudioPlayer&, int)
{
    play();
    if (_isRecord)
        resumeRecord();
    NotificationCenter::defaultCenter().postNotificationName(liveplayer_endInteruption, this);
    Log::write(" <<<<<<<<<<<<<<<   did play>>>>>>>>>>>>>>");
}
