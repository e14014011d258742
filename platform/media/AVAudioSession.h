#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace lumora {

// Categories, port types and the notifications of the application's audio session.
inline const std::string AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline const std::string AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

inline const std::string AVAudioSessionPortBuiltInReceiver = "Receiver";
inline const std::string AVAudioSessionPortBuiltInSpeaker = "Speaker";
inline const std::string AVAudioSessionPortHeadphones = "Headphones";
inline const std::string AVAudioSessionPortBluetoothHFP = "BluetoothHFP";
inline const std::string AVAudioSessionPortBluetoothA2DP = "BluetoothA2DPOutput";
inline const std::string AVAudioSessionPortBuiltInMic = "MicrophoneBuiltIn";

// Posted on the thread that changed the route or raised the interruption; object: the session.
inline const std::string AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline const std::string AVAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
// userInfo values are unsigned.
inline const std::string AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
inline const std::string AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";

enum AVAudioSessionCategoryOptions : unsigned { AVAudioSessionCategoryOptionAllowBluetooth = 4 };
enum AVAudioSessionInterruptionType : unsigned {
    AVAudioSessionInterruptionTypeEnded = 0,
    AVAudioSessionInterruptionTypeBegan = 1,
};
enum AVAudioSessionRouteChangeReason : unsigned {
    AVAudioSessionRouteChangeReasonNewDeviceAvailable = 1,
    AVAudioSessionRouteChangeReasonOldDeviceUnavailable = 2,
    AVAudioSessionRouteChangeReasonCategoryChange = 3,
    AVAudioSessionRouteChangeReasonOverride = 4,
};
enum class AVAudioSessionPortOverride { None, Speaker };

struct AVAudioSessionPortDescription {
    std::string portType;
    std::string portName;
};

struct AVAudioSessionRouteDescription {
    std::vector<AVAudioSessionPortDescription> inputs;
    std::vector<AVAudioSessionPortDescription> outputs;
};

// The process's audio session. The hardware's side (plugging, unplugging, calls that take the
// audio) is driven by changeRoute() and the interruption calls, which tests and the app use.
class AVAudioSession {
public:
    static AVAudioSession& sharedInstance();

    bool setCategory(const std::string& category, unsigned options = 0);
    std::string category() const;
    unsigned categoryOptions() const;
    bool setActive(bool active);
    bool isActive() const;
    // The hardware's rate, Hz.
    double sampleRate() const;
    // What the hardware is asked for; 0 (as after reset) leaves its own. Refused when negative.
    bool setPreferredIOBufferDuration(double seconds);
    double preferredIOBufferDuration() const;

    // The route the hardware gives, with a speaker override replacing the receiver.
    AVAudioSessionRouteDescription currentRoute() const;
    // A change of the effective route is announced, on a later turn of the main loop, as a
    // route change with reason Override.
    bool overrideOutputAudioPort(AVAudioSessionPortOverride port);
    AVAudioSessionPortOverride outputOverride() const;

    // The hardware's side.
    void changeRoute(AVAudioSessionRouteDescription route, AVAudioSessionRouteChangeReason reason);
    void beginInterruption();
    void endInterruption();
    // Back to the built-in speaker and microphone, Playback, inactive, no override, no
    // preferred buffer duration.
    void reset();

private:
    AVAudioSession();
    AVAudioSessionRouteDescription effectiveRoute() const; // under m_mutex
    void postRouteChange(AVAudioSessionRouteChangeReason reason);
    void postInterruption(AVAudioSessionInterruptionType type);

    mutable std::mutex m_mutex;
    std::string m_category;
    unsigned m_options = 0;
    bool m_active = false;
    double m_preferredIOBufferDuration = 0;
    AVAudioSessionRouteDescription m_route;
    AVAudioSessionPortOverride m_override = AVAudioSessionPortOverride::None;
};

} // namespace lumora
