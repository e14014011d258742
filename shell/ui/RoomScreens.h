#pragma once
#include "platform/ui/UIViewController.h"
#include "service/StarInfo.h"
#include "shell/ui/InstalledCall.h"

#include <memory>

// The live room, which a profile opens for its user's show and a home list for a star. The start-up installs its maker.
namespace RoomScreens {

// The live room of a star.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(StarInfo star)> liveRoom;

} // namespace RoomScreens
