/*
 * Keeps the audio session's state behind one mutex and turns route changes and interruptions into
 * notifications. The speaker override is stored apart from the hardware's route and applied when
 * the route is read, so clearing it brings the receiver back. Notifications are posted with the
 * mutex released, because it is not recursive and a handler may call back into the session.
 */
#include "platform/media/AVAudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace lumora {

namespace {

constexpr double kHardwareSampleRate = 44100.0;

AVAudioSessionRouteDescription builtInRoute()
{
    return {{{AVAudioSessionPortBuiltInMic, "iPhone Microphone"}}, {{AVAudioSessionPortBuiltInSpeaker, "Speaker"}}};
}

} // namespace

AVAudioSession& AVAudioSession::sharedInstance()
{
    static AVAudioSession session;
    return session;
}

AVAudioSession::AVAudioSession()
{
    reset();
}

void AVAudioSession::reset()
{
    // Observers are not told of a reset: the route and the override are replaced without a
    // notification.
    std::lock_guard guard(m_mutex);
    m_category = AVAudioSessionCategoryPlayback;
    m_options = 0;
    m_active = false;
    m_preferredIOBufferDuration = 0;
    m_route = builtInRoute();
    m_override = AVAudioSessionPortOverride::None;
}

bool AVAudioSession::setCategory(const std::string& category, unsigned options)
{
    std::lock_guard guard(m_mutex);
    m_category = category;
    m_options = options;
    return true;
}

std::string AVAudioSession::category() const
{
    std::lock_guard guard(m_mutex);
    return m_category;
}

unsigned AVAudioSession::categoryOptions() const
{
    std::lock_guard guard(m_mutex);
    return m_options;
}

bool AVAudioSession::setActive(bool active)
{
    std::lock_guard guard(m_mutex);
    m_active = active;
    return true;
}

bool AVAudioSession::isActive() const
{
    std::lock_guard guard(m_mutex);
    return m_active;
}

double AVAudioSession::sampleRate() const
{
    return kHardwareSampleRate;
}

bool AVAudioSession::setPreferredIOBufferDuration(double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative values.
    if (!(seconds >= 0))
        return false;
    std::lock_guard guard(m_mutex);
    m_preferredIOBufferDuration = seconds;
    return true;
}

double AVAudioSession::preferredIOBufferDuration() const
{
    std::lock_guard guard(m_mutex);
    return m_preferredIOBufferDuration;
}

AVAudioSessionRouteDescription AVAudioSession::effectiveRoute() const
{
    AVAudioSessionRouteDescription route = m_route;
    if (m_override == AVAudioSessionPortOverride::Speaker) {
        for (auto& port : route.outputs) {
            // Only the receiver gives way. With headphones as the output, the override is
            // remembered but the route reads the same.
            if (port.portType == AVAudioSessionPortBuiltInReceiver)
                port = {AVAudioSessionPortBuiltInSpeaker, "Speaker"};
        }
    }
    return route;
}

AVAudioSessionRouteDescription AVAudioSession::currentRoute() const
{
    std::lock_guard guard(m_mutex);
    return effectiveRoute();
}

bool AVAudioSession::overrideOutputAudioPort(AVAudioSessionPortOverride port)
{
    bool changed = false;
    {
        std::lock_guard guard(m_mutex);
        if (m_override == port)
            return true;
        // The outputs are compared, not the override itself. A lone Receiver becoming Speaker is
        // announced; setting the override while the hardware already plays through the speaker is
        // stored silently.
        const auto before = effectiveRoute().outputs;
        m_override = port;
        // The sizes are compared first because this form of std::equal reads as many elements from
        // the second range as the first one holds.
        changed = effectiveRoute().outputs.size() != before.size() ||
                  !std::equal(before.begin(), before.end(), effectiveRoute().outputs.begin(),
                              [](const auto& a, const auto& b) { return a.portType == b.portType; });
    }
    // Announced on a later turn, as the hardware does, so that a route-change handler that
    // overrides sees the new route in a call of its own.
    if (changed)
        RunLoop::main().post([this] { postRouteChange(AVAudioSessionRouteChangeReasonOverride); });
    return true;
}

AVAudioSessionPortOverride AVAudioSession::outputOverride() const
{
    std::lock_guard guard(m_mutex);
    return m_override;
}

void AVAudioSession::changeRoute(AVAudioSessionRouteDescription route, AVAudioSessionRouteChangeReason reason)
{
    {
        std::lock_guard guard(m_mutex);
        // An override in force outlives the change: a receiver in the new route still reads as the
        // speaker.
        m_route = std::move(route);
    }
    // Posted before changeRoute() returns, unlike an override's change, and outside the lock so
    // that a handler can read currentRoute() without deadlock.
    postRouteChange(reason);
}

void AVAudioSession::beginInterruption()
{
    postInterruption(AVAudioSessionInterruptionTypeBegan);
}

void AVAudioSession::endInterruption()
{
    postInterruption(AVAudioSessionInterruptionTypeEnded);
}

void AVAudioSession::postRouteChange(AVAudioSessionRouteChangeReason reason)
{
    NotificationCenter::defaultCenter().postNotificationName(
        AVAudioSessionRouteChangeNotification, this, {{AVAudioSessionRouteChangeReasonKey, unsigned(reason)}});
}

void AVAudioSession::postInterruption(AVAudioSessionInterruptionType type)
{
    NotificationCenter::defaultCenter().postNotificationName(
        AVAudioSessionInterruptionNotification, this, {{AVAudioSessionInterruptionTypeKey, unsigned(type)}});
}

} // namespace lumora
