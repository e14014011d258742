#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "service/StarInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>

// The show room's screens, which the home lists open for a programme. The show room builds on
// the live room and the gifts, so the start-up installs their makers; without them nothing
// opens.
namespace ShowRoomScreens {

// The show room of a show that is on.
using RoomMaker = std::function<std::shared_ptr<lumora::UIViewController>(StarInfo star)>;
// The replay screen of a programme, with the picture it shows until the replay plays.
using ReviewMaker = std::function<std::shared_ptr<lumora::UIViewController>(const nlohmann::json& programme,
                                                                             std::shared_ptr<lumora::UIImage> preview)>;

void installRoom(RoomMaker maker);
void installReview(ReviewMaker maker);
std::shared_ptr<lumora::UIViewController> room(StarInfo star);
std::shared_ptr<lumora::UIViewController> review(const nlohmann::json& programme, std::shared_ptr<lumora::UIImage> preview);

} // namespace ShowRoomScreens
