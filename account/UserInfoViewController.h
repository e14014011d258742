#pragma once
#include "platform/foundation/KeyValueObservable.h"
#include "shell/ui/RootViewController.h"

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

// Another user's profile, presented over the screen that opened it.
class UserInfoViewController : public RootViewController, public lumora::KeyValueObservable {
public:
    void setID(const std::string& userId) { m_userId = userId; }
    const std::string& userId() const { return m_userId; }
    // The room that opened the profile (not kept alive by it).
    void setPreview(std::weak_ptr<UserInfoPreview> preview) { m_preview = std::move(preview); }
    std::shared_ptr<UserInfoPreview> preview() const { return m_preview.lock(); }

    bool isFollow() const { return m_isFollow; }

    void viewDidLoad() override;
    // Dismisses the profile, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    std::string m_userId;
    std::weak_ptr<UserInfoPreview> m_preview;
    bool m_isFollow = false;
};
