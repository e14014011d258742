/*
 * Registers the functions that supply album, board and avatar upload screens, and the two platform
 * logins. The screen makers build a new object, hand it the caller's values and return it ready to
 * open. The user's own board works differently: the caller brings an existing screen, which is
 * only filled in and told to load. Callbacks to the opener travel as weak pointers throughout.
 */
#include "shell/app/SocialScreensInstall.h"

#include "shell/ui/PlatformLogins.h"
#include "shell/ui/SocialScreens.h"
#include "social/LeaveMessageViewController.h"
#include "social/LeaveMsgViewController.h"
#include "social/PhotosViewController.h"
#include "social/SinaWeiboAuth.h"
#include "social/TecentShareAuth.h"
#include "social/UploadPicEditViewController.h"
#include "social/UserPhotosViewController.h"

namespace {

// The caller knows the board only as a plain screen, so the cast finds the real class; a screen of
// another class is left untouched.
void setUpOwnBoard(lumora::UIViewController& screen, const SocialScreens::BoardSetup& setup)
{
    auto* board = dynamic_cast<LeaveMessageViewController*>(&screen);
    if (!board)
        return;
    board->setPreView(setup.opener);
    board->setUserID(setup.userId);
    board->setIsOther(setup.isOther);
    board->setUserCenterRefresh(setup.refresh);
    // Comes last, so that the user, the isOther flag and the refresh target are already set when
    // the data is asked for.
    board->freshData(setup.opener);
}

// Here the caller decides whether the album is another user's, and names who is to be told to
// refresh; otherAlbum() fixes the first and has no use for the second.
std::shared_ptr<lumora::UIViewController> album(const std::string& userId, bool isOther, std::weak_ptr<LoginRefresh> refresh)
{
    auto album = std::make_shared<PhotosViewController>();
    album->setUserID(userId);
    album->setIsOther(isOther);
    album->setUserCenterRefresh(std::move(refresh));
    return album;
}

std::shared_ptr<lumora::UIViewController> otherAlbum(const std::string& userId)
{
    auto album = std::make_shared<UserPhotosViewController>();
    album->setUserID(userId);
    album->setIsOther(true);
    return album;
}

// Builds a new board on each call, unlike setUpOwnBoard(), and marks it as another user's. No load
// is started here.
std::shared_ptr<lumora::UIViewController> otherBoard(const std::string& userId, std::weak_ptr<lumora::UIViewController> preView)
{
    auto board = std::make_shared<LeaveMsgViewController>();
    board->setPreView(std::move(preView));
    board->setUserID(userId);
    board->setIsOther(true);
    return board;
}

std::shared_ptr<lumora::UIViewController> avatarUpload(std::shared_ptr<lumora::UIImage> image, int sourceType,
                                                       std::weak_ptr<LoginRefresh> photoRefresh)
{
    auto upload = std::make_shared<UploadPicEditViewController>();
    upload->setImage(std::move(image));
    upload->setSourcetype(sourceType);
    upload->setPhotoRefresh(std::move(photoRefresh));
    return upload;
}

} // namespace

void installSocialScreens()
{
    SocialScreens::setUpOwnBoard.install(setUpOwnBoard);
    SocialScreens::album.install(album);
    SocialScreens::otherAlbum.install(otherAlbum);
    SocialScreens::otherBoard.install(otherBoard);
    SocialScreens::avatarUpload.install(avatarUpload);
    // The lambdas give both logins the same shape: a weak delegate goes in, and the platform's own
    // object comes out.
    PlatformLogins::qq.install(
        [](std::weak_ptr<TecentLoginShareDelegate> delegate) { return TecentShareAuth::initWithDelegate(std::move(delegate)); });
    PlatformLogins::weibo.install(
        [](std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate) { return SinaWeiboAuth::initWithDelegate(std::move(delegate)); });
}
