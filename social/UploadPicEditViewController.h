#pragma once
#include "account/LoginRefresh.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "shell/ui/RootViewController.h"

#include <memory>

// The upload of a picked picture as the current user's avatar: shown, confirmed, sent, and the
// user's record read again for the new avatar's address.
class UploadPicEditViewController : public RootViewController, public lumora::UIAlertViewDelegate {
public:
    static constexpr int kConfirmTag = 100;
    static constexpr size_t kMostPngBytes = 1500000;

    void setImage(std::shared_ptr<lumora::UIImage> image) { m_image = std::move(image); }
    std::shared_ptr<lumora::UIImage> image() const { return m_image; }
    // The picker source of the picture: 1 camera, 0 photo library.
    // The picture goes into the user's album (true) rather than becoming the avatar.
    void setIsPhoto(bool isPhoto) { m_isPhoto = isPhoto; }
    bool isPhoto() const { return m_isPhoto; }
    void setSourcetype(int sourceType) { m_sourcetype = sourceType; }
    int sourcetype() const { return m_sourcetype; }
    // Told uploadPhotoReloadData after the avatar changed (not kept alive by this screen).
    void setPhotoRefresh(std::weak_ptr<LoginRefresh> refresh) { m_photoRefresh = std::move(refresh); }

    std::shared_ptr<lumora::UIImageView> preview;
    std::shared_ptr<lumora::UIButton> uploadBtn;

    void viewDidLoad() override;
    // Asks "确定修改头像?" first.
    void upload(lumora::UIButton* sender);
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    // Dismisses the screen, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    void sendAvatar();
    void refreshUserPhoto();

    std::shared_ptr<lumora::UIImage> m_image;
    int m_sourcetype = 0;
    bool m_isPhoto = false;
    std::weak_ptr<LoginRefresh> m_photoRefresh;
};
