#pragma once
#include <string>

namespace lumora {

// Posted on the main loop (no object) whenever the process-wide volume changes.
inline const std::string AVSystemController_SystemVolumeDidChangeNotification =
    "AVSystemController_SystemVolumeDidChangeNotification";

// The process-wide playback volume, 0 to 1, shared by everything that plays. Used on the main
// thread.
class MPMusicPlayerController {
public:
    static MPMusicPlayerController& applicationMusicPlayer();

    float volume() const { return m_volume; }
    // Kept between 0 and 1; a change is announced.
    void setVolume(float volume);

private:
    float m_volume = 1.0f;
};

} // namespace lumora
