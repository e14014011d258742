/*
 * Keeps one maker for each of two screens and calls it when that screen is asked for. A maker has
 * to be installed first; until then room and review return null.
 */
#include "shell/ui/ShowRoomScreens.h"

namespace ShowRoomScreens {
namespace {

RoomMaker& roomMaker()
{
    // Built on first use, so it is ready however early an install call comes.
    static RoomMaker maker;
    return maker;
}

ReviewMaker& reviewMaker()
{
    static ReviewMaker maker;
    return maker;
}

} // namespace

void installRoom(RoomMaker maker) { roomMaker() = std::move(maker); }

void installReview(ReviewMaker maker) { reviewMaker() = std::move(maker); }

std::shared_ptr<lumora::UIViewController> room(StarInfo star)
{
    return roomMaker() ? roomMaker()(std::move(star)) : nullptr;
}

std::shared_ptr<lumora::UIViewController> review(const nlohmann::json& programme, std::shared_ptr<lumora::UIImage> preview)
{
    return reviewMaker() ? reviewMaker()(programme, std::move(preview)) : nullptr;
}

} // namespace ShowRoomScreens
