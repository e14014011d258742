#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "service/StarInfo.h"
#include "shell/ui/InstalledCall.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// The show room's screens, which the home lists open for a programme. The show room builds on
// the live room and the gifts, so the start-up installs their makers; without them nothing
// opens.
namespace ShowRoomScreens {

// The show room of a show that is on.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(StarInfo star)> room;
// The replay screen of a programme, with the picture it shows until the replay plays.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const nlohmann::json& programme,
                                                               std::shared_ptr<lumora::UIImage> preview)>
    review;

} // namespace ShowRoomScreens
