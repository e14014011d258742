#pragma once
#include "player/front/IosAudioPlayerDelegate.h"

#include <memory>
#include <string>

namespace lumora {
struct Notification;
}

// Keeps the application's audio session for the player: sets the category before playing,
// decides from each route change whether sound leaves through the built-in speaker (the
// microphone's render step then keeps the voice off it), and turns interruptions into delegate
// calls, one end for each beginning.
class IosAudioPlayer {
public:
    IosAudioPlayer();
    ~IosAudioPlayer();
    IosAudioPlayer(const IosAudioPlayer&) = delete;
    IosAudioPlayer& operator=(const IosAudioPlayer&) = delete;

    void setUpAudioSession(const std::string& category);
    void routeChangedNotifyCallback(const lumora::Notification& notification);
    void interruptionNotifyCallback(const lumora::Notification& notification);
    void beginInterruption();
    void endInterruptionWithFlags(int flags);
    // Stops following route changes and interruptions.
    void removeAudioSession();
    // Ends a recording's files: closes both intermediate AAC files and moves their packets
    // into the recording (backing track, then voice).
    void finishRecord();
    void savePackets(const std::string& path, bool isRecoderaudio);

    bool inputAvailable() const { return m_inputAvailable; }
    bool hasHeadphone() const { return !m_playingThroughSpeaker; }
    bool _isBeginInterruption() const { return m_isBeginInterruption; }
    void set_isBeginInterruption(bool flag) { m_isBeginInterruption = flag; }

    // Not retained: a delegate that has gone is not called.
    std::weak_ptr<IosAudioPlayerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<IosAudioPlayerDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    bool m_playingThroughSpeaker = false;
    bool m_inputAvailable = false; // only older systems reported it
    bool m_isBeginInterruption = false;
    std::weak_ptr<IosAudioPlayerDelegate> m_delegate;
};
