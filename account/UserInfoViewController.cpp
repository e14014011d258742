#include "account/UserInfoViewController.h"

#include "account/BackButton.h"
#include "platform/ui/UIApplication.h"
#include "room/LiveViewController.h"
#include "shell/ui/BundleImage.h"
#include "social/LeaveMsgViewController.h"
#include "social/UserPhotosViewController.h"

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

void UserInfoViewController::setIsFollow(bool follow)
{
    const bool old = isFollow();
    ProfilePage::setIsFollow(follow);
    didChangeValueForKey(kIsFollowKey, old, follow);
}

void UserInfoViewController::actionPhotos(UIButton*)
{
    auto album = std::make_shared<UserPhotosViewController>();
    album->setUserID(ID);
    album->setIsOther(true);
    presentViewController(album, false);
}

void UserInfoViewController::actionMyMessage(UIButton*)
{
    auto board = std::make_shared<LeaveMsgViewController>();
    board->setPreView(weak_from_this());
    board->setUserID(ID);
    board->setIsOther(true);
    presentViewController(board, false);
}

void UserInfoViewController::openLiveRoom(const StarInfo& star)
{
    if (auto room = m_preview.lock()) {
        // The room shown under this page switches to the star once the page has gone.
        dismissViewControllerAnimated(true, [room, star] { room->changeStarLive(star); });
        return;
    }
    presentViewController(std::make_shared<LiveViewController>(star), true,
                          [] { UIApplication::sharedApplication().setStatusBarHidden(true); });
}
