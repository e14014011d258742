#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct AudioStreamBasicDescription;

// Posted on the main loop (no object) whenever the process-wide volume changes.
inline const std::string AVSystemController_SystemVolumeDidChangeNotification =
    "AVSystemController_SystemVolumeDidChangeNotification";

// The process-wide playback volume, 0 to 1, shared by everything that plays: the speaker's
// stand-ins scale every buffer they hand out by it, as the device does. Set on the main thread;
// read from any thread.
class MPMusicPlayerController {
public:
    static MPMusicPlayerController& applicationMusicPlayer();

    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    // Kept between 0 and 1; a change is announced.
    void setVolume(float volume);

private:
    std::atomic<float> m_volume{1.0f};
};

// The samples as the speaker plays them at the process-wide volume: `bytes` themselves at full
// volume or in a layout other than signed 16-bit or float PCM, else a scaled copy kept in
// `scratch`.
const void* atSystemVolume(const AudioStreamBasicDescription& format, const void* bytes, size_t size,
                           std::vector<uint8_t>& scratch);

} // namespace lumora
