/*
 * Keeps the installed makers of the profile and report screens in function-local statics and calls
 * them on request. Without a maker the result is null, and the caller must be ready for that.
 */
#include "room/RoomAccountScreens.h"

namespace RoomAccountScreens {
namespace {

ProfileMaker& profileMaker()
{
    static ProfileMaker maker;
    return maker;
}

ReportMaker& reportMaker()
{
    static ReportMaker maker;
    return maker;
}

} // namespace

void installProfile(ProfileMaker maker) { profileMaker() = std::move(maker); }

void installReport(ReportMaker maker) { reportMaker() = std::move(maker); }

std::shared_ptr<lumora::UIViewController> profile(const std::string& userId, ProfileHooks hooks)
{
    return profileMaker() ? profileMaker()(userId, std::move(hooks)) : nullptr;
}

std::shared_ptr<lumora::UIViewController> report() { return reportMaker() ? reportMaker()() : nullptr; }

} // namespace RoomAccountScreens
