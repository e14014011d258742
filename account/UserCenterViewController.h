#pragma once
#include "account/ProfilePage.h"
#include "platform/ui/UIScrollView.h"
#include "shell/ui/BoardOpener.h"

#include <memory>
#include <string>

// The profile screen. Own mode (the drawer's centre, kept by the registry) shows the current
// user from UserInfo; other mode shows another user from the service, with follow and the way
// into the user's room, and is made anew for each use.
class UserCenterViewController : public ProfilePage, public BoardOpener {
public:
    bool isOther = false;
    bool isFromFollow = false;
    bool isFromTop = false;
    // The follow state changed an odd number of times since the screen opened.
    bool needReloadFollow = false;

    std::shared_ptr<lumora::UIScrollView> myscrollview;
    std::shared_ptr<lumora::UIButton> topupbtn;
    std::shared_ptr<lumora::UIImageView> richeslevelbg;
    std::shared_ptr<lumora::UIImageView> richeslevel;
    std::shared_ptr<lumora::UIImageView> starlevelbg;
    std::shared_ptr<lumora::UIImageView> starlevel;
    std::shared_ptr<lumora::UIImageView> currentrichesimg;
    std::shared_ptr<lumora::UIImageView> nextrichesimg;
    std::shared_ptr<lumora::UIImageView> currentstarimg;
    std::shared_ptr<lumora::UIImageView> nextstarimg;

    void setID(const std::string& userId) { ID = userId; }
    void setIsOther(bool other) { isOther = other; }
    // The follows list that opened this screen (not kept alive by it).
    void setFollowReloadDelegate(std::weak_ptr<LoginRefresh> delegate) { m_followReloadDelegate = std::move(delegate); }

    void viewDidLoad() override;
    // Own mode: the balance is read when unsettled paid sends may have changed it.
    void viewWillAppear(bool animated) override;

    // Own mode: fills the screen from UserInfo and loads the first three photos.
    void setUserInfo();
    void ShowThreePhotos(const std::string& userId);
    void cutPhoto(const std::vector<std::string>& thumbs);
    void setrichesLevel(double richProgress, double starProgress);

    void actionEdit(lumora::UIButton* sender);
    void actionPhotos(lumora::UIButton* sender);
    void actionTopUp(lumora::UIButton* sender);
    void actionMyFans(lumora::UIButton* sender);
    void actionMyAttention(lumora::UIButton* sender);
    void actionMyMessage(lumora::UIButton* sender);
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // A login this screen asked for repeats the follow tap.
    void loginReloadData() override { actionEdit(editOrfollow.get()); }
    void userCenterRefresh() override;
    void freshPersonInfo() { userCenterRefresh(); }
    // Puts the left menu back as the drawer's left side when it has none.
    void setLeftViewController() override;

protected:
    void didShowProfile(const OtherUserProfile& profile) override;
    void didChangeFollow(bool following) override;
    void openLiveRoom(const StarInfo& star) override;

private:
    void buildOwnViews();
    void showCoins();
    void layOutOtherMode();
    void connectActions();
    void openChild(const std::string& key, const std::function<void(lumora::UIViewController&)>& configure);
    // The fans or follows list of the registry key, told that this screen opened it.
    void openUserList(const std::string& key);

    std::weak_ptr<LoginRefresh> m_followReloadDelegate;
};
