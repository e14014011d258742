#pragma once
#include "player/effects/AudioEffect.h"
#include "player/engine/PlayerController.h"
#include "player/front/IosAudioPlayerDelegate.h"
#include "platform/ui/Geometry.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lumora {
class Timer;
}
class IosAudioPlayer;
class LMPlayerView;

// Posted on the main loop (object: the player) when an audio interruption has stopped the
// player and when it has ended and the player plays again.
inline const std::string liveplayer_beginInteruption = "liveplayer_beginInteruption";
inline const std::string liveplayer_endInteruption = "liveplayer_endInteruption";

// The one way screens use the engine: a controller, the audio session, the picture view and
// the render tick that drives it. Every status reaches the screen on the main loop; a
// successful open starts playing by itself. Made and used on the main thread.
class LivePlayer : public IosAudioPlayerDelegate, public std::enable_shared_from_this<LivePlayer> {
public:
    using StatusHandle = std::function<void(int code, int a, int b)>;

    // Old, slow devices tick the render loop every 35 ms instead of 50; the shell sets this
    // from the device's model at start-up.
    static void setLowDevice(bool low);
    static bool lowDevice();

    static std::shared_ptr<LivePlayer> init();
    // A player that opens `path` at once (and plays it once opened); none for an empty path.
    static std::shared_ptr<LivePlayer> initWithPath(const std::string& path);
    ~LivePlayer() override;

    void playFMWithPath(const std::string& path);
    void playLiveWithPath(const std::string& path);
    // Plays with the session set for recording (the microphone open alongside).
    void playRecordWithPath(const std::string& path);
    void setrtmptimeout(int seconds);
    void addPlayerStatusHandle(StatusHandle handle);
    void setOnCompletionBlock(std::function<void()> completion);
    void play();
    void pause();
    void stop();
    void destory();

    // 1 opening, 2 ready, 3 playing, 4 paused, 5 error, 6 stopped (also without a controller).
    int status() const;
    bool isPlaying() const { return status() == PLAYER_STATUS_PLAYING; }
    float duration() const;
    float currentTime() const;
    void seekToTime(double ms);
    int videoWidth() const;
    int videoHeight() const;
    void setEnableVideo(bool enable);
    void setOnlyAudio(bool onlyAudio);
    void mutePlay(bool mute);
    void setDenoiseFlag(bool flag);
    void setUnicomProxy(const std::string& header);
    void setProxyServer(const std::string& host, int port);

    // Volumes in dB (truncated): playback cuts by 5 dB and the microphone by 2 dB per step
    // below 0, both boost 1 dB per step above.
    void setPlayVolume(float db);
    // The dB last given to setPlayVolume (0: unchanged).
    float playVolume() const { return m_playVolume; }
    void setRecordVolume(float db);
    void setRecordVolumeRate(float recordRate, float playrate);
    float getRecordVolumeRate() const;
    float getPlayVolumeRate() const;
    // Semitones the recording is shifted by: recordings keep their pitch.
    int recordPitch() const { return 0; }
    // Reverb presets 0-4 (others: off) on the microphone; equaliser presets 0-6 (others:
    // flat) on playback.
    void setAudioReverb(int preset);
    void setAudioEqPreset(int preset);

    // Format types: 1 M4A, 2 FLV, 3 WAV. With a backing track (accomPath) that plays through the
    // recording; without one, whatever plays is the backing track.
    void startRecordWithPath(const std::string& path, int formatType);
    void startRecordWithPath(const std::string& path, int formatType, const std::string& accomPath);
    // Completes the recording's file and returns once the recorder is gone.
    void stopRecrod();
    void pauseRecord();
    void resumeRecord();
    void startConvert(const std::string& source, const std::string& destPath, int format);
    void stopConvert();
    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording) { m_isRecording = recording; }

    bool inputAvailable() const;
    bool hasHeadphone() const;
    static bool isHeadphone();

    // Null while in the background; the first call makes the view and starts drawing into it,
    // later calls return the same view.
    std::shared_ptr<LMPlayerView> buildPlayerViewWithFrame(const lumora::CGRect& frame);
    void render();
    void detachRenderLooP();
    void unDetachReanderLoop();

    void appWillResignActive();
    void appDidBecomeActive();

    void IosAudioPlayerBeginInterruptionWithState(IosAudioPlayer& player, int state) override;
    void IosAudioPlayerEndInterruptionWithState(IosAudioPlayer& player, int state) override;

    bool renderLoop() const { return m_renderLoop; }
    void setRenderLoop(bool on) { m_renderLoop = on; }
    bool justAudio() const { return m_justAudio; }
    void setJustAudio(bool justAudio) { m_justAudio = justAudio; }
    const std::string& livePath() const { return m_livePath; }
    void setLivePath(const std::string& path) { m_livePath = path; }

    LivePlayer();

private:
    static void live_player_on_event(PlayerController* controller, int code, int a, int b);
    void handleEvent(int code, int a, int b);
    void playWithPath(const std::string& path);
    void setUpAudioSession();
    void closeInput();
    void forgetEffects();
    static void beginBackgroundTask();
    void setupNotification();
    void unRegisterNotification();

    PlayerController* controller = nullptr;
    std::shared_ptr<IosAudioPlayer> audioConfigure;
    std::mutex playLock;
    std::atomic<int> _sourceType{0}; // read by the controller's callback
    std::atomic<bool> m_isRecording{false};
    bool _isRecord = false; // a recording was asked for: interruptions pause and resume it
    // Owned by the chains they were placed on and held here; a chain that went away leaves its
    // slot closed, and the next preset asks for a new one.
    AudioEffectHold reverbEffect;
    AudioEffectHold eqEffect;
    StatusHandle messageHandleBlock;
    std::function<void()> completionHandle;
    bool _isBackground = false;
    std::shared_ptr<LMPlayerView> playerView;
    std::shared_ptr<lumora::Timer> m_renderTimer;
    bool m_renderLoop = false;
    bool m_justAudio = false;
    float m_playVolume = 0;
    std::string m_livePath;
};
