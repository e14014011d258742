#include "room/RoomDismissal.h"

#include "platform/ui/UIViewController.h"

using namespace lumora;

namespace RoomDismissal {

void dismissRoom(const std::shared_ptr<UIViewController>& room)
{
    if (!room)
        return;
    auto presenter = room;
    if (!presenter->presentedViewController())
        return room->dismissViewControllerAnimated(true);
    // The deepest presenter closes its screen; then the rest, until the room stands alone.
    while (auto next = presenter->presentedViewController()) {
        if (!next->presentedViewController())
            break;
        presenter = next;
    }
    std::weak_ptr<UIViewController> weak = room;
    presenter->dismissViewControllerAnimated(false, [weak] {
        if (auto alive = weak.lock())
            dismissRoom(alive);
    });
}

} // namespace RoomDismissal
