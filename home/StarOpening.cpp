/*
 * Turns a star record or a play-status answer into a screen and presents it, animated, from the
 * caller's view controller; when no screen can be made, nothing is presented.
 */
#include "home/StarOpening.h"

#include "service/JsonRead.h"
#include "shell/ui/RoomScreens.h"
#include "shell/ui/ShowRoomScreens.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace StarOpening {

void openLiveRoom(UIViewController* host, const StarInfo& star)
{
    if (!host)
        return;
    if (auto room = RoomScreens::liveRoom(star))
        host->presentViewController(room, true);
}

void openShowRoom(UIViewController* host, const nlohmann::json& answer, std::shared_ptr<UIImage> preview)
{
    if (!host)
        return;
    // Stands in for a missing `data`, so both status reads and the replay screen get an empty
    // object. It is static because `programme` only refers to it.
    static const nlohmann::json kNone = nlohmann::json::object();
    const nlohmann::json* data = jsonObject(answer, "data");
    const nlohmann::json& programme = data ? *data : kNone;
    const int roomStatus = jsonInt(programme, "roomStatus");
    if (roomStatus == 1 || (roomStatus == 0 && jsonInt(programme, "status") == 1)) {
        StarInfo star;
        // The ids come from the top level of the answer, the title from inside its `data`.
        star.roomId = jsonTextOr(answer, "roomId");
        star.userId = jsonTextOr(answer, "userId");
        star.nickName = jsonTextOr(programme, "title");
        if (auto room = ShowRoomScreens::room(std::move(star)))
            host->presentViewController(room, true);
    } else if (auto review = ShowRoomScreens::review(programme, std::move(preview))) {
        host->presentViewController(review, true);
    }
}

} // namespace StarOpening
