#pragma once
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct PlayerController;
class LMPlayerView;

namespace lumora {
class Timer;
}

// A time as a value over a time scale (value / timescale seconds). A zero time scale means the
// time is not known.
struct CMTime {
    int64_t value = 0;
    int32_t timescale = 0;
};

inline CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    return {value, timescale};
}

// Seconds of a time; 0 when its time scale is unknown.
inline double CMTimeGetSeconds(CMTime time)
{
    return time.timescale ? double(time.value) / time.timescale : 0;
}

enum class AVPlayerItemStatus { Unknown, ReadyToPlay, Failed };

// Posted on the main loop with the item as object: the item played to its end; the item ran
// out of data while playing.
inline const std::string AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
inline const std::string AVPlayerItemPlaybackStalledNotification = "AVPlayerItemPlaybackStalledNotification";

// One video address to play, and what is known of it: whether it opened, and its duration.
class AVPlayerItem {
public:
    using StatusObserver = std::function<void(AVPlayerItemStatus)>;

    static std::shared_ptr<AVPlayerItem> playerItemWithURL(std::string url);
    explicit AVPlayerItem(std::string url) : m_url(std::move(url)) {}

    const std::string& url() const { return m_url; }
    AVPlayerItemStatus status() const { return m_status; }
    // Unknown (time scale 0) until the item is ready.
    CMTime duration() const { return m_duration; }
    // Called on the main loop with each new status; an empty observer stops observing.
    void observeStatus(StatusObserver observer) { m_statusObserver = std::move(observer); }

private:
    friend class AVPlayer;
    void setStatus(AVPlayerItemStatus status);

    std::string m_url;
    AVPlayerItemStatus m_status = AVPlayerItemStatus::Unknown;
    CMTime m_duration;
    StatusObserver m_statusObserver;
};

// Plays one item on the engine: it opens at once and waits, paused, until play(). Pictures are
// drawn into the layer view on a render tick of the main loop; every event, completion and
// periodic observer runs on the main loop. At the end the input is closed; a seek then opens it
// again. Made and used on the main thread.
class AVPlayer : public std::enable_shared_from_this<AVPlayer> {
public:
    using Completion = std::function<void(bool finished)>;
    using TimeObserver = std::function<void(CMTime)>;
    using ObserverToken = std::shared_ptr<lumora::Timer>;

    static std::shared_ptr<AVPlayer> playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item);
    ~AVPlayer();

    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_item; }
    void play();
    void pause();
    // 1 while playing, else 0.
    float rate() const { return m_wantsPlay ? 1.0f : 0.0f; }
    CMTime currentTime() const;
    // Calls the completion once the pictures and sound at `time` are ready; a later seek
    // finishes the earlier one with false.
    void seekToTime(CMTime time, Completion completion);
    // Calls the completion once data flows again after a stall (at once when it flows).
    void prerollAtRate(float rate, Completion completion);
    ObserverToken addPeriodicTimeObserverForInterval(CMTime interval, TimeObserver observer);
    void removeTimeObserver(const ObserverToken& token);

    // The view the pictures are drawn into, filling it and cropping what overflows (made on
    // the first call; null when no drawing context can be made).
    std::shared_ptr<LMPlayerView> playerLayerWithFrame(const lumora::CGRect& frame);

    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);

private:
    static void onEngineEvent(PlayerController* controller, int code, int a, int b);
    void handleEvent(int code, int a);
    void open();
    void startRenderTick();
    void finishSeek(bool finished);
    void finishPreroll(bool finished);

    std::shared_ptr<AVPlayerItem> m_item;
    PlayerController* m_controller = nullptr;
    std::shared_ptr<LMPlayerView> m_layer;
    std::shared_ptr<lumora::Timer> m_renderTimer;
    bool m_wantsPlay = false;
    bool m_ended = false;
    bool m_stalled = false;
    bool m_opening = false;
    int64_t m_reopenSeekMs = -1;
    Completion m_seekCompletion;
    Completion m_prerollCompletion;
};
