#pragma once
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

// The account screens a room opens for a user (his profile, the report form). The account
// screens build on the room, so the start-up installs their makers; without one the room opens
// nothing.
namespace RoomAccountScreens {

// `followChanged` is called whenever the viewer's follow of that user changes on the profile.
using ProfileMaker = std::function<std::shared_ptr<lumora::UIViewController>(const std::string& userId,
                                                                             std::function<void()> followChanged)>;
using ReportMaker = std::function<std::shared_ptr<lumora::UIViewController>()>;

void installProfile(ProfileMaker maker);
void installReport(ReportMaker maker);
std::shared_ptr<lumora::UIViewController> profile(const std::string& userId, std::function<void()> followChanged);
std::shared_ptr<lumora::UIViewController> report();

} // namespace RoomAccountScreens
