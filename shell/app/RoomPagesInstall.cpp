#include "shell/app/RoomPagesInstall.h"

#include "account/UserInfoViewController.h"
#include "home/FansTopView.h"
#include "room/LiveTabPages.h"
#include "room/RoomAccountScreens.h"
#include "shell/ui/WarningViewController.h"

namespace {

struct RoomUnderProfile : UserInfoPreview {
    std::function<void(const StarInfo&)> changeStar;
    void changeStarLive(const StarInfo& star) override { changeStar(star); }
};

// The profile of a user seen in a room; the room hears of every change of the follow state, and
// switches to a star whose room the profile opens.
std::shared_ptr<lumora::UIViewController> roomProfile(const std::string& userId, RoomAccountScreens::ProfileHooks hooks)
{
    auto profile = std::make_shared<UserInfoViewController>();
    profile->setID(userId);
    auto room = std::make_shared<RoomUnderProfile>();
    room->changeStar = std::move(hooks.changeStar);
    profile->setPreview(room);
    // The profile owns the observers it tells, so this one, and the room's stand-in it keeps,
    // go with it.
    profile->keyValueObservers().addObserver(
        profile.get(),
        [room, followChanged = std::move(hooks.followChanged)](const lumora::Notification& note) {
            const bool* before = note.info<bool>("old");
            const bool* after = note.info<bool>("new");
            if (before && after && *before != *after)
                followChanged();
        },
        UserInfoViewController::kIsFollowKey);
    return profile;
}

} // namespace

void installRoomTabPages()
{
    LiveTabPages::installFansTop([](const lumora::CGRect& frame) {
        auto fans = FansTopView::initWithFrame(frame);
        std::weak_ptr<FansTopView> weak = fans;
        return LiveTabListPage{fans,
                               [weak](const std::string&, const std::string& starId) {
                                   if (auto page = weak.lock())
                                       page->updateFansTopView(starId);
                               },
                               [weak] {
                                   if (auto page = weak.lock())
                                       page->clearTableView();
                               }};
    });
    RoomAccountScreens::profile.install(roomProfile);
    RoomAccountScreens::report.install([] { return std::make_shared<WarningViewController>(); });
}
