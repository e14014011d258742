#include "shell/app/RoomPagesInstall.h"

#include "account/UserInfoViewController.h"
#include "account/WarningViewController.h"
#include "home/FansTopView.h"
#include "room/LiveTabPages.h"
#include "room/RoomAccountScreens.h"

namespace {

// The profile of a user seen in a room; the room hears of every change of the follow state.
std::shared_ptr<lumora::UIViewController> roomProfile(const std::string& userId, std::function<void()> followChanged)
{
    auto profile = std::make_shared<UserInfoViewController>();
    profile->setID(userId);
    // The profile owns the observers it tells, so this one goes with it.
    profile->keyValueObservers().addObserver(
        profile.get(),
        [followChanged = std::move(followChanged)](const lumora::Notification& note) {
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
    RoomAccountScreens::installProfile(roomProfile);
    RoomAccountScreens::installReport([] { return std::make_shared<WarningViewController>(); });
}
