#pragma once
#include "room/RoomPlayer.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumora {
class UIView;
class UIGestureRecognizer;
}
class LivePlaybackHost;

// Where a room's playback differs from the live room's: the show room keeps its own on-air flag,
// its own video area and picture tag, and says less about why a stream stopped.
struct RoomPlaybackRules {
    // The black video area; the picture of an opened stream fills it.
    lumora::CGRect videoArea = lumora::CGRectMake(0, 0, 320, 240);
    int pictureTag = 9998;
    // The star-on-air flag the control keeps (the live room's is process-wide).
    bool* starLive = nullptr;
    // An end of stream takes the star off air, and the tips tell an ended show ("主播已经结束直播",
    // "该房间还没有直播", "网络连接出错，点击屏幕重试") from a network fault.
    bool tellsShowEnded = true;
    // A switch to the other stream animates "重新连接".
    bool announcesSwitch = false;
    // Playing again after an audio interruption shows "重新连接" as a still tip, not animated.
    bool stillTipAfterInterruption = false;
};

// The live room's playback: plays the room's low stream (else its high one), retries a failing
// stream three times with RTMP time-outs of 4, 6 and 10 s, then switches between the two
// streams; shows "缓冲中" when buffering lasts 3 s, stops for an audio interruption of its own
// player and plays again when it ends. It keeps gStarIsLive and tells the host what the loading
// view shows. Lives on the main thread; owned by the room screen.
// Retries and switches wait a growing delay after each failure since the stream last opened,
// so that a stream that fails at once is not fetched again and again without pause; a tap
// while the network tip shows retries at once.
class LivePlaybackControl : public std::enable_shared_from_this<LivePlaybackControl> {
public:
    enum StreamType { StreamNone = 0, StreamLow = 1, StreamHigh = 2 };
    using PlayerFactory = std::function<std::unique_ptr<RoomPlayer>()>;

    // `host` outlives the control.
    static std::shared_ptr<LivePlaybackControl> create(LivePlaybackHost& host,
                                                       PlayerFactory makePlayer = RoomLivePlayer::make,
                                                       RoomPlaybackRules rules = {});
    ~LivePlaybackControl();

    // The black video area that holds the picture view (320 x 240 and tag 9998 by default).
    const std::shared_ptr<lumora::UIView>& playBgView() const { return m_playBgView; }
    const std::shared_ptr<lumora::UIView>& playView() const { return m_playView; }
    int playStreamType() const { return m_playStreamType; }
    bool isPlayed() const { return m_isPlayed; }
    int reconnectPlayTime() const { return m_reconnectPlayTime; }
    bool isLastOne() const { return m_isLastOne; }
    bool hasPlayer() const { return m_player != nullptr; }
    // The player's status; 6 (stopped) without a player.
    int playerStatus() const;

    // Plays what the room information (LiveInfo) offers: the low stream, else the high one;
    // without either clears gStarIsLive and shows why nothing plays.
    void playRoomStreams();
    void startPlay(const std::optional<std::string>& path);
    // Plays the address of that stream type (low or high), which retries and switches start from;
    // the retries, switches and pauses of a stream played before start over.
    void startPlay(int streamType, const std::string& path);
    // The player's status handler: type 1 opened, 3 ended, 5 error (code 1-5), 6 buffering.
    void playChangeStateMsgType(int type, int code);
    void reconnectPlay();
    void playNextUrl();
    // The address of the stream type being played, if the room has one.
    std::optional<std::string> playLowOrHighStream() const;
    // Plays the current stream again at once, whatever failed before.
    void retryPlay();
    // The pause before the next attempt after `failures` failures in a row (0: none).
    static lumora::Clock::Duration retryDelay(int failures);

    void beginInteruption();
    void endInteruption();
    // The action of the tap recogniser over the video: only a finished tap inside the video
    // area counts.
    void tapGesture(lumora::UIGestureRecognizer* recognizer);

    // Leaving: the player is destroyed and the pending tips withdrawn; nothing plays after.
    void exitRoom();
    // Re-entering: the player stops and plays again at the next startPlay; a pending retry is
    // dropped and the pauses start over.
    void stopPlayer();
    void setEnableVideo(bool enable);
    void setOnlyAudio(bool onlyAudio);

private:
    LivePlaybackControl(LivePlaybackHost& host, PlayerFactory makePlayer, RoomPlaybackRules rules);
    bool starLive() const { return *m_rules.starLive; }
    void setStarLive(bool live) { *m_rules.starLive = live; }
    void createPlayer();
    void playWithTimeout(const std::string& path, int seconds);
    // A retry or switch: stops the player and plays the path after the failures' delay.
    void playAgain(const std::optional<std::string>& path, int seconds);
    void startOver();
    void failed();
    void setTip(const std::string& text);
    void startLoading(const std::string& text);
    void dismissStatus();
    void showVideoView();
    void showPlayWaiting();
    void closePlayWaitting();
    void cancelPlayWaiting();
    void observeInterruptions();

    LivePlaybackHost& m_host;
    PlayerFactory m_makePlayer;
    RoomPlaybackRules m_rules;
    std::unique_ptr<RoomPlayer> m_player;
    std::shared_ptr<lumora::UIView> m_playBgView;
    std::shared_ptr<lumora::UIView> m_playView;
    int m_playStreamType = StreamNone;
    bool m_isPlayed = false;
    int m_reconnectPlayTime = 0;
    bool m_isLastOne = false;
    bool m_isExitRoom = false;
    int m_failuresInRow = 0;     // since the stream last opened
    bool m_tipAsksTap = false;   // "网络连接出错，点击屏幕重试" shows
};
