#pragma once
#include <memory>

namespace lumora {
class UIViewController;
}

namespace RoomDismissal {

// Closes every screen the room presents, the topmost first and at any depth, then the room
// itself, animated. Closing only the screen the room presents would leave what that screen
// presents, and the room, in place.
void dismissRoom(const std::shared_ptr<lumora::UIViewController>& room);

} // namespace RoomDismissal
