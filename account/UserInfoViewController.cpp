/*
 * Shows another user's profile and opens further screens from its buttons. viewDidLoad lets the
 * base page and the view builder run first, then wires four buttons to their actions and fills in
 * the user's data. The photo and message actions build their screen from the profile's ID and
 * present it if one comes back. Opening a live room depends on the weak preview: a living one
 * receives the star, otherwise a new live room is presented.
 */
#include "account/UserInfoViewController.h"

#include "account/BackButton.h"
#include "platform/ui/UIApplication.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/RoomScreens.h"
#include "shell/ui/SocialScreens.h"

using namespace lumora;

UserInfoViewController::UserInfoViewController()
{
    UIApplication::sharedApplication().setStatusBarHidden(false);
}

void UserInfoViewController::viewDidLoad()
{
    ProfilePage::viewDidLoad();
    showBackArrow(*this);
    buildOtherUserViews(BundleImage::kFolder);
    auto self = std::static_pointer_cast<UserInfoViewController>(shared_from_this());
    editOrfollow->addTarget(self, &UserInfoViewController::actionIfFollow, UIControlEventTouchUpInside);
    showphotobtn->addTarget(self, &UserInfoViewController::actionPhotos, UIControlEventTouchUpInside);
    intoShowRoom->addTarget(self, &UserInfoViewController::actionRoom, UIControlEventTouchUpInside);
    messagebtn->addTarget(self, &UserInfoViewController::actionMyMessage, UIControlEventTouchUpInside);
    setTitleBarText("Ta的档案");
    setOtherUserInfo();
    hideAivLoadingView();
}

void UserInfoViewController::leftDrawerButtonPress(UIButton*) { dismissViewControllerAnimated(false); }

// Reads the old value before the base page overwrites it, so observers get a true pair. They are
// told even when both values are equal.
void UserInfoViewController::setIsFollow(bool follow)
{
    const bool old = isFollow();
    ProfilePage::setIsFollow(follow);
    didChangeValueForKey(kIsFollowKey, old, follow);
}

void UserInfoViewController::actionPhotos(UIButton*)
{
    if (auto album = SocialScreens::otherAlbum(ID))
        presentViewController(album, false);
}

void UserInfoViewController::actionMyMessage(UIButton*)
{
    if (auto board = SocialScreens::otherBoard(ID, weak_from_this()))
        presentViewController(board, false);
}

void UserInfoViewController::openLiveRoom(const StarInfo& star)
{
    if (auto room = m_preview.lock()) {
        // The room shown under this page switches to the star once the page has gone.
        dismissViewControllerAnimated(true, [room, star] { room->changeStarLive(star); });
        return;
    }
    // Reached when no preview was set or when it has been destroyed since.
    if (auto liveRoom = RoomScreens::liveRoom(star))
        presentViewController(liveRoom, true, [] { UIApplication::sharedApplication().setStatusBarHidden(true); });
}
