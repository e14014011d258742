/*
 * Keeps one playback volume for the process and applies it to PCM buffers. setVolume() stores the
 * value before it posts the notification, so an observer reads the new one. atSystemVolume() reads
 * it once for each buffer and scales a copy, leaving the caller's samples as they were.
 */
#include "platform/media/MPMusicPlayerController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioStreamBasicDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace lumora {

MPMusicPlayerController& MPMusicPlayerController::applicationMusicPlayer()
{
    static MPMusicPlayerController player;
    return player;
}

void MPMusicPlayerController::setVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compared after clamping: setting 1.5 at full volume becomes 1.0 and announces nothing.
    if (volume == m_volume.load())
        return;
    m_volume = volume;
    NotificationCenter::defaultCenter().postNotificationName(AVSystemController_SystemVolumeDidChangeNotification);
}

namespace {

template <class Sample>
void scaleSamples(std::vector<uint8_t>& pcm, float gain)
{
    // Bytes after the last whole sample stay unscaled.
    const size_t count = pcm.size() / sizeof(Sample);
    for (size_t i = 0; i < count; ++i) {
        Sample s;
        // Copied in and out because the bytes are not Sample objects and may not be aligned for
        // them.
        std::memcpy(&s, pcm.data() + i * sizeof(Sample), sizeof s);
        if constexpr (std::is_floating_point_v<Sample>)
            s *= gain;
        else
            s = Sample(std::lround(float(s) * gain)); // a gain of at most 1 cannot overflow
        std::memcpy(pcm.data() + i * sizeof(Sample), &s, sizeof s);
    }
}

} // namespace

const void* atSystemVolume(const AudioStreamBasicDescription& format, const void* bytes, size_t size,
                           std::vector<uint8_t>& scratch)
{
    const float gain = MPMusicPlayerController::applicationMusicPlayer().volume();
    const bool isFloat = format.mFormatID == kAudioFormatLinearPCM && (format.mFormatFlags & kAudioFormatFlagIsFloat) &&
                         format.mBitsPerChannel == 32;
    if (gain >= 1.0f || !bytes || (!isFloat && !isSigned16Interleaved(format)))
        return bytes;
    // The result points into scratch, so it holds only until scratch is next changed or destroyed.
    scratch.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    if (isFloat)
        scaleSamples<float>(scratch, gain);
    else
        scaleSamples<int16_t>(scratch, gain);
    return scratch.data();
}

} // namespace lumora
