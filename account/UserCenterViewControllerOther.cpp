// The user centre's other mode: another user's layout, follow side effects, the room and leaving.
#include "account/UserCenterViewController.h"

#include "account/ChildScreens.h"
#include "account/LevelIconPage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/RankingsOpener.h"
#include "shell/ui/RoomScreens.h"

using namespace lumora;

namespace {
// The width above which a star icon counts as wide; one of exactly 40 still gets the normal badge.
constexpr double kWideStarIcon = 40;
constexpr double kSlideBackSeconds = 0.3;
}

// Rearranges views that already exist, so it has to follow buildOwnViews. The level bars and icons
// are hidden rather than removed, and their members stay valid; this mode shows its levels in the
// web icon views instead.
void UserCenterViewController::layOutOtherMode()
{
    headimagebg->setImage(UIImage::imageNamed("otherinfo_headbg.png"));
    userName->setFrame(CGRectMake(127, 44, 119, 15));
    IDTitle->setFrame(CGRectMake(127, 61, 26, 12));
    userID->setFrame(CGRectMake(153, 61, 93, 12));
    showFollowButton(false);
    topupbtn->setHidden(true);
    mycoinnum->setFrame(CGRectMake(106, 238, 150, 18));
    mycoinnum->setText("暂未直播");
    for (auto* icon : {currentrichesimg.get(), nextrichesimg.get(), currentstarimg.get(), nextstarimg.get(),
                       richeslevelbg.get(), richeslevel.get(), starlevelbg.get(), starlevel.get()})
        icon->setHidden(true);
    secondView->setBackgroundColor(UIColor::rgb255(233, 227, 218));
}

void UserCenterViewController::didShowProfile(const OtherUserProfile& profile)
{
    // Clears the photo row to the default pictures.
    cutPhoto({});
    // A wide star icon (a crowned level) gets the wide badge once its size is known.
    const std::string starIcon = profile.starIcon;
    const std::string richIcon = profile.richIcon;
    auto self = std::static_pointer_cast<UserCenterViewController>(shared_from_this());
    // Both badges wait for the star icon, because its width decides where the rich badge stands as
    // well. An icon 44 wide moves the star badge to x 124 and the rich badge to 153 and passes 24
    // as the star width; one 30 wide moves neither and passes 14. If the download yields no image,
    // neither icon is set here.
    WebImageManager::shared().download(
        starIcon, [self, starIcon, richIcon](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
            if (!image)
                return;
            int starWidth = 14;
            if (image->size().width > kWideStarIcon) {
                placeLevelBadge(*self->currentstarimgweb, CGRectMake(124, 75, 25, 12));
                placeLevelBadge(*self->currentrichesimgweb, CGRectMake(153, 75, 30, 12));
                starWidth = 24;
            }
            showLevelIcon(*self->currentstarimgweb, starIcon, "#b2add1", starWidth);
            showLevelIcon(*self->currentrichesimgweb, richIcon, "#aeaacc", 30);
        });
}

void UserCenterViewController::didChangeFollow(bool)
{
    // The own page lives in the registry beside this one, so its follow count is corrected
    // directly. Its label is null until that page has loaded its view.
    if (auto own = ChildScreens::fromRegistry<UserCenterViewController>("userCenterViewController"))
        if (own->myattentionnum)
            own->myattentionnum->setText(std::to_string(UserInfo::sharedInstance().followCount));
    // Flipped, not set: a follow makes it true and an unfollow after it false again, as the list
    // that opened the screen is then still right.
    needReloadFollow = !needReloadFollow;
}

// The room is presented from the window's root controller, not from this screen. Without a window,
// a root or a room nothing happens, and the status bar is hidden in the presentation's completion
// block.
void UserCenterViewController::openLiveRoom(const StarInfo& star)
{
    auto window = UIApplication::sharedApplication().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    auto room = root ? RoomScreens::liveRoom(star) : nullptr;
    if (!room)
        return;
    root->presentViewController(room, true,
                                [] { UIApplication::sharedApplication().setStatusBarHidden(true); });
}

// Leaves by the way the screen came in. The own page is the drawer's centre and just toggles the
// left menu, a page opened from the rankings slides out over them, and any other is dismissed.
void UserCenterViewController::leftDrawerButtonPress(UIButton*)
{
    if (!isOther) {
        if (auto shell = AppShell::current())
            if (auto* drawer = shell->rootDrawer())
                drawer->toggleDrawerSide(DrawerSide::Left, true);
        return;
    }
    if (isFromTop) {
        auto shell = AppShell::current();
        auto rankings = shell ? shell->valueForKey("topViewController") : nullptr;
        // The block holds both screens through the slide. This view is removed first, then the
        // rankings put their left side back.
        auto self = shared_from_this();
        ChildScreens::slideOut(*this, rankings ? rankings->view() : nullptr, kSlideBackSeconds, [self, rankings] {
            self->view()->removeFromSuperview();
            if (auto opener = std::dynamic_pointer_cast<RankingsOpener>(rankings))
                opener->setLeftViewController_top();
        });
        return;
    }
    // The list is told before the dismissal, and just when the follow state differs from the one
    // it opened with. It is held weakly, so a list that is gone by now is passed over.
    if (isFromFollow && needReloadFollow)
        if (auto follows = m_followReloadDelegate.lock())
            follows->followReloadData();
    dismissViewControllerAnimated(false);
}
