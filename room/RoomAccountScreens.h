#pragma once
#include "platform/ui/UIViewController.h"
#include "shell/ui/InstalledCall.h"

#include <functional>
#include <memory>
#include <string>

class StarInfo;

// The account screens a room opens for a user (his profile, the report form). The account
// screens build on the room, so the start-up installs their makers; without one the room opens
// nothing.
namespace RoomAccountScreens {

// What a profile opened from a room tells that room.
struct ProfileHooks {
    // The viewer's follow of that user changed on the profile.
    std::function<void()> followChanged;
    // The profile asks for a star's room: the room under it switches to that star.
    std::function<void(const StarInfo& star)> changeStar;
};

// A user's profile.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId, ProfileHooks hooks)> profile;
// The report form.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>()> report;

} // namespace RoomAccountScreens
