/*
 * Registers two makers, each building a new screen on every call: the room takes a star, the
 * review takes a programme's JSON and its preview image.
 */
#include "shell/app/ShowRoomScreensInstall.h"

#include "shell/ui/ShowRoomScreens.h"
#include "showroom/QivLivingStarViewController.h"
#include "showroom/ReviewLivingStarViewController.h"

#include <nlohmann/json.hpp>

void installShowRoomScreens()
{
    ShowRoomScreens::room.install(
        [](StarInfo star) { return std::make_shared<QivLivingStarViewController>(std::move(star)); });
    ShowRoomScreens::review.install([](const nlohmann::json& programme, std::shared_ptr<lumora::UIImage> preview) {
        return std::make_shared<ReviewLivingStarViewController>(programme, std::move(preview));
    });
}
