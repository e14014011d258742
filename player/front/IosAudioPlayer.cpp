/*
 * Links the player to the shared audio session. The constructor subscribes to route changes and
 * interruptions, and both keep arriving until removeAudioSession runs, at the latest in the
 * destructor. In play-and-record, a route change updates the speaker flag in the object and the
 * one behind speaker_flag_set; an interruption passes through m_isBeginInterruption to the weakly
 * held delegate. The recording calls are handed straight on to the record_files functions.
 */
#include "player/front/IosAudioPlayer.h"

#include "player/recording/RecordFiles.h"
#include "player/recording/SpeakerFlag.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AVAudioSession.h"

using namespace lumora;

IosAudioPlayer::IosAudioPlayer()
{
    auto& center = NotificationCenter::defaultCenter();
    // The handlers capture a bare `this`, so they must be removed before the object goes.
    center.addObserver(this, [this](const Notification& note) { routeChangedNotifyCallback(note); },
                       AVAudioSessionRouteChangeNotification);
    center.addObserver(this, [this](const Notification& note) { interruptionNotifyCallback(note); },
                       AVAudioSessionInterruptionNotification);
}

IosAudioPlayer::~IosAudioPlayer()
{
    removeAudioSession();
}

void IosAudioPlayer::removeAudioSession()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void IosAudioPlayer::finishRecord()
{
    record_files_finish();
}

void IosAudioPlayer::savePackets(const std::string& path, bool isRecoderaudio)
{
    record_files_save_packets(path.c_str(), isRecoderaudio);
}

void IosAudioPlayer::setUpAudioSession(const std::string& category)
{
    auto& session = AVAudioSession::sharedInstance();
    // Play-and-record needs this option for a Bluetooth hands-free headset to be offered as a
    // route.
    if (category == AVAudioSessionCategoryPlayAndRecord)
        session.setCategory(category, AVAudioSessionCategoryOptionAllowBluetooth);
    else
        session.setCategory(category);
    session.setActive(true);
}

void IosAudioPlayer::routeChangedNotifyCallback(const Notification& notification)
{
    auto& session = AVAudioSession::sharedInstance();
    const auto outputs = session.currentRoute().outputs;
    if (session.category() == AVAudioSessionCategoryPlayAndRecord) {
        bool throughSpeaker = false;
        // The first receiver, speaker or hands-free port decides; other ports are passed over.
        // Only the built-in speaker sets the flag, so a route of wired headphones ends with false.
        for (const auto& port : outputs) {
            Log::write("current type:" + port.portType + ", name:" + port.portName);
            if (port.portType == AVAudioSessionPortBuiltInReceiver) {
                // The override announces a route change of its own, which then finds the speaker.
                session.overrideOutputAudioPort(AVAudioSessionPortOverride::Speaker);
                break;
            }
            if (port.portType == AVAudioSessionPortBuiltInSpeaker) {
                throughSpeaker = true;
                break;
            }
            if (port.portType == AVAudioSessionPortBluetoothHFP)
                break;
        }
        m_playingThroughSpeaker = throughSpeaker;
        speaker_flag_set(throughSpeaker);
    } else {
        for (const auto& port : outputs) {
            if (port.portType == AVAudioSessionPortBuiltInSpeaker) {
                // Outside play-and-record the speaker override from the branch above is lifted, so
                // the system picks the route again.
                session.overrideOutputAudioPort(AVAudioSessionPortOverride::None);
                break;
            }
        }
    }
    const unsigned* reason = notification.info<unsigned>(AVAudioSessionRouteChangeReasonKey);
    if (reason && *reason == AVAudioSessionRouteChangeReasonOldDeviceUnavailable)
        Log::write("拔掉耳塞 in iosAudioPlayer");
}

void IosAudioPlayer::interruptionNotifyCallback(const Notification& notification)
{
    const unsigned* type = notification.info<unsigned>(AVAudioSessionInterruptionTypeKey);
    if (!type)
        return;
    if (*type == AVAudioSessionInterruptionTypeBegan) {
        beginInterruption();
        m_isBeginInterruption = true;
    } else if (*type == AVAudioSessionInterruptionTypeEnded && m_isBeginInterruption) {
        // An end counts only after a beginning: begin, end, end reaches the delegate as one begin
        // and one end.
        endInterruptionWithFlags(0);
        m_isBeginInterruption = false;
    }
}

void IosAudioPlayer::beginInterruption()
{
    // The locked pointer keeps the delegate alive during the call.
    if (auto delegate = m_delegate.lock())
        delegate->IosAudioPlayerBeginInterruptionWithState(*this, 1);
}

void IosAudioPlayer::endInterruptionWithFlags(int)
{
    if (auto delegate = m_delegate.lock())
        delegate->IosAudioPlayerEndInterruptionWithState(*this, 0);
}
