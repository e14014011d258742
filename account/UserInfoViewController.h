#pragma once
#include "account/ProfilePage.h"
#include "platform/foundation/KeyValueObservable.h"

#include <memory>
#include <string>

class StarInfo;

// The room a profile was opened from: it hears about the star's live room opened from the
// profile. It watches the profile's "isFollow" key itself.
class UserInfoPreview {
public:
    virtual ~UserInfoPreview() = default;
    virtual void changeStarLive(const StarInfo& star) = 0;
};

// Another user's profile, presented over the screen that opened it. Every change of the follow
// state goes through the observable key "isFollow" (old and new values as bool).
class UserInfoViewController : public ProfilePage, public lumora::KeyValueObservable {
public:
    static constexpr const char* kIsFollowKey = "isFollow";

    // Makes the status bar visible.
    UserInfoViewController();

    void setID(const std::string& userId) { ID = userId; }
    const std::string& userId() const { return ID; }
    // The room that opened the profile (not kept alive by it).
    void setPreview(std::weak_ptr<UserInfoPreview> preview) { m_preview = std::move(preview); }
    std::shared_ptr<UserInfoPreview> preview() const { return m_preview.lock(); }

    void viewDidLoad() override;
    // Dismisses the profile, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    void actionIfFollow(lumora::UIButton* sender) { followTapped(); }
    void actionRoom(lumora::UIButton* sender) { roomTapped(); }
    void actionPhotos(lumora::UIButton* sender);
    void actionMyMessage(lumora::UIButton* sender);

protected:
    void setIsFollow(bool follow) override;
    void openLiveRoom(const StarInfo& star) override;

private:
    std::weak_ptr<UserInfoPreview> m_preview;
};
