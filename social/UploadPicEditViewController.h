#pragma once
#include "platform/net/HttpClient.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImagePickerController.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/RootViewController.h"
#include "social/MyYACropImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The upload of a freshly picked picture, whole or the part inside the crop box, as a new photo
// of the current user's album or as the user's avatar (square box, confirmed first). The
// picture goes to the service in one multipart POST; after an avatar the user's record is read
// again for the new avatar's address.
class UploadPicEditViewController : public RootViewController,
                                    public lumora::UIAlertViewDelegate,
                                    public lumora::UIImagePickerControllerDelegate {
public:
    static constexpr int kWholeConfirmTag = 100;
    static constexpr int kCropConfirmTag = 101;
    // The PNG of the picture must stay below this.
    static constexpr size_t kMostPngBytes = 1500000;
    static constexpr const char* kBoundary = "0xGrDvRfUgUnHvS";
    static constexpr std::chrono::seconds kUploadTimeout{10};
    // Below the title bar and above the button row.
    static constexpr lumora::CGFloat kCropTop = 54;
    static constexpr lumora::CGFloat kCropWidth = 300;

    void setImage(std::shared_ptr<lumora::UIImage> image) { m_image = std::move(image); }
    std::shared_ptr<lumora::UIImage> image() const { return m_image; }
    // YES: a photo of the album; NO: the avatar.
    void setIsPhoto(bool isPhoto) { m_isPhoto = isPhoto; }
    bool isPhoto() const { return m_isPhoto; }
    // The picker source of the choose-again button: 0 photo library, 1 camera.
    void setSourcetype(int sourceType) { m_sourcetype = sourceType; }
    int sourcetype() const { return m_sourcetype; }
    // Told uploadPhotoReloadData after a successful upload (not kept alive by this screen).
    void setPhotoRefresh(std::weak_ptr<LoginRefresh> refresh) { m_photoRefresh = std::move(refresh); }

    // The crop view every upload screen of the process shows in turn.
    static std::shared_ptr<MyYACropImage> Singleton();
    std::shared_ptr<MyYACropImage> cropImage;
    std::shared_ptr<lumora::UIButton> allBtn, cutBtn, reselectBtn;

    void viewDidLoad() override;
    // Uploads the whole picture; an avatar is confirmed first.
    void upload(lumora::UIButton* sender);
    // Uploads the part inside the box; an avatar is confirmed first.
    void cutupload(lumora::UIButton* sender);
    // Another picture from the picker of `sourcetype`.
    void rechoose(lumora::UIButton* sender);
    void imagePickerControllerDidFinishPickingMediaWithInfo(lumora::UIImagePickerController* picker,
                                                            const lumora::PickedMedia& info) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    // Sizes the crop view for the picture and starts its first box.
    void setCropWithImage(const std::shared_ptr<lumora::UIImage>& image);
    // Dismisses the screen, without animation.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    // Sends the picture with the signed fields synchronously; the reply text, or nothing when
    // no answer came. For a background thread.
    static std::optional<std::string> uploadPhoto(const lumora::UIImage& image,
                                                  const lumora::Parameters& postParems, const std::string& type);
    // The picture as it is sent: PNG as "image.png", else JPEG as "image.jpg".
    struct PictureData {
        std::vector<uint8_t> bytes;
        std::string filename;
    };
    static PictureData pictureData(const lumora::UIImage& image);
    // The request of an upload: one text part per field in order, the file part `type`, and the
    // closing delimiter with no line end after it.
    static lumora::HttpRequest uploadRequest(const PictureData& picture, const lumora::Parameters& postParems,
                                             const std::string& type);

private:
    static std::optional<std::string> send(const PictureData& picture, const lumora::Parameters& postParems,
                                           const std::string& type);
    // Network and size checks, then the upload; `fromCrop` takes the box's part first.
    void confirmedUpload(bool fromCrop);
    void judgeReply(const std::optional<std::string>& reply);
    void refreshUserPhoto();
    void askAvatarConfirmation(int tag);
    std::shared_ptr<UploadPicEditViewController> self();

    std::shared_ptr<lumora::UIImage> m_image;
    bool m_isPhoto = false;
    int m_sourcetype = 0;
    std::weak_ptr<LoginRefresh> m_photoRefresh;
};
