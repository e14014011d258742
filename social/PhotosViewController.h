#pragma once
#include "account/LoginRefresh.h"
#include "social/OtherUserScreen.h"

#include <memory>
#include <string>

// A user's album, presented by the user centre: the own one takes uploads, another user's not.
class PhotosViewController : public OtherUserScreen {
public:
    // Told userCenterRefresh after the album changed (not kept alive by it).
    void setUserCenterRefresh(std::weak_ptr<LoginRefresh> refresh) { m_userCenterRefresh = std::move(refresh); }

    void viewDidLoad() override;
    // Dismisses the album, animated.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    std::weak_ptr<LoginRefresh> m_userCenterRefresh;
};
