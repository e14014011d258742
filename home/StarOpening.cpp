#include "home/StarOpening.h"

#include "room/LiveViewController.h"
#include "service/JsonRead.h"
#include "showroom/QivLivingStarViewController.h"
#include "showroom/ReviewLivingStarViewController.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace StarOpening {

void openLiveRoom(UIViewController* host, const StarInfo& star)
{
    if (host)
        host->presentViewController(std::make_shared<LiveViewController>(star), true);
}

void openShowRoom(UIViewController* host, const nlohmann::json& answer, std::shared_ptr<UIImage> preview)
{
    if (!host)
        return;
    static const nlohmann::json kNone = nlohmann::json::object();
    const nlohmann::json* data = jsonObject(answer, "data");
    const nlohmann::json& programme = data ? *data : kNone;
    const int roomStatus = jsonInt(programme, "roomStatus");
    if (roomStatus == 1 || (roomStatus == 0 && jsonInt(programme, "status") == 1)) {
        StarInfo star;
        star.roomId = jsonTextOr(answer, "roomId");
        star.userId = jsonTextOr(answer, "userId");
        star.nickName = jsonTextOr(programme, "title");
        host->presentViewController(std::make_shared<QivLivingStarViewController>(std::move(star)), true);
    } else {
        host->presentViewController(std::make_shared<ReviewLivingStarViewController>(programme, std::move(preview)),
                                    true);
    }
}

} // namespace StarOpening
