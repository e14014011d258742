#pragma once
#include "account/OtherUserProfile.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>
#include <string>

class StarInfo;

namespace lumora {
class UIWebView;
}

// What the profile screens share: another user's page (nickname, id, avatar, level badges,
// counts, three photos, live state) loaded from the service, with follow and unfollow and the
// way into the user's live room. The screens that derive from it say what a change of the
// follow state touches besides the page, and how a live room is opened.
class ProfilePage : public RootViewController, public LoginRefresh {
public:
    static constexpr int kFirstPhotoTag = 500;
    static constexpr int kPhotoCount = 3;
    // The bundle picture of a user without a photo (or whose photo is missing): the silhouette
    // that the lists show for them.
    static constexpr const char* kNoPhotoImage = "listdefaultphoto.png";

    // The shown user's id.
    std::string ID;
    bool isLiving = false;
    std::string roomID;

    std::shared_ptr<lumora::UIView> secondView;
    std::shared_ptr<lumora::UIImageView> headimagebg;
    std::shared_ptr<lumora::UIImageView> headimage;
    std::shared_ptr<lumora::UILabel> userName;
    std::shared_ptr<lumora::UILabel> IDTitle;
    std::shared_ptr<lumora::UILabel> userID;
    std::shared_ptr<lumora::UIButton> editOrfollow;
    std::shared_ptr<lumora::UIView> photoGroup;
    std::shared_ptr<lumora::UIButton> showphotobtn;
    std::shared_ptr<lumora::UIButton> intoShowRoom;
    // The caption of the room row ("直播间"), before `mycoinnum`.
    std::shared_ptr<lumora::UILabel> roomCaption;
    std::shared_ptr<lumora::UILabel> mycoinnum;
    std::shared_ptr<lumora::UIView> fansfollowMsgGroup;
    std::shared_ptr<lumora::UIButton> fansbtn;
    std::shared_ptr<lumora::UIButton> followbtn;
    std::shared_ptr<lumora::UIButton> messagebtn;
    std::shared_ptr<lumora::UILabel> myfansnum;
    std::shared_ptr<lumora::UILabel> myattentionnum;
    std::shared_ptr<lumora::UILabel> mymessagenum;
    std::shared_ptr<lumora::UIWebView> currentrichesimgweb;
    std::shared_ptr<lumora::UIWebView> currentstarimgweb;

    bool isFollow() const { return m_isFollow; }

    // Sends the user-total-info call for ID and fills the page from its answer.
    void setOtherUserInfo();

    // A login that a follow tap asked for repeats the tap.
    void loginReloadData() override { followTapped(); }
    void userCenterRefresh() override { setOtherUserInfo(); }

protected:
    // Builds the page's views in the content view below the title bar; images come from
    // `imageFolder` ("" or "VARuz_ADA_Vavazu.bundle/"). The level badges are web views that
    // show the icons' addresses; a page without them shows its own icons.
    void buildOtherUserViews(const std::string& imageFolder, bool levelBadges = true);
    std::shared_ptr<lumora::UIImageView> photoSlot(int index) const;
    void showFollowButton(bool following);

    // The follow button: asks for a login first, then follows or unfollows ID.
    void followTapped();
    // The room button: "房间未直播！" unless live, else the user's star from the service.
    void roomTapped();

    virtual void setIsFollow(bool follow) { m_isFollow = follow; }
    // The page has been filled from a reply (the photos are next).
    virtual void didShowProfile(const OtherUserProfile& profile) {}
    // A follow or unfollow went through; the page, the fans count and the current user's
    // follow count have changed already.
    virtual void didChangeFollow(bool following) {}
    virtual void openLiveRoom(const StarInfo& star) = 0;

    // Loads the thumbnails into the photo slots, from the last down to the first.
    void showPhotos(const std::vector<std::string>& thumbs);

    std::string m_imageFolder;

private:
    void showProfile(const OtherUserProfile& profile);

    bool m_isFollow = false;
};
