#include "platform/media/MPMusicPlayerController.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace lumora {

MPMusicPlayerController& MPMusicPlayerController::applicationMusicPlayer()
{
    static MPMusicPlayerController player;
    return player;
}

void MPMusicPlayerController::setVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_volume)
        return;
    m_volume = volume;
    NotificationCenter::defaultCenter().postNotificationName(AVSystemController_SystemVolumeDidChangeNotification);
}

} // namespace lumora
