#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace lumora {

class UIButton;
class UIImagePickerController;

enum UIImagePickerControllerSourceType {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera = 1,
};

// What a picker hands over for a picked picture.
struct PickedMedia {
    std::shared_ptr<UIImage> originalImage; // as taken or chosen
    std::shared_ptr<UIImage> editedImage;   // null: this picker does not edit
};

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                    const PickedMedia& info) = 0;
    // Without an answer of its own the picker is dismissed, animated.
    virtual void imagePickerControllerDidCancel(UIImagePickerController* picker);
};

// Picks a picture. The photo library is a folder of pictures (PNG and JPEG, in name order, JPEGs
// turned upright) shown as a grid to tap. There is no camera on this platform, unless a still
// picture has been given to stand for what it would take.
class UIImagePickerController : public UIViewController {
public:
    static constexpr int kColumns = 4;
    static constexpr double kThumbSide = 79;

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
    // The folder of the photo library; by default "Pictures" in the application's home.
    static std::filesystem::path photoLibraryFolder();
    static void setPhotoLibraryFolder(std::filesystem::path folder);
    // The picture the camera takes; null: no camera.
    static void setCameraStill(std::shared_ptr<UIImage> still);

    UIImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(UIImagePickerControllerSourceType type) { m_sourceType = type; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The pictures the grid offers, in its order (loaded with the view).
    const std::vector<std::filesystem::path>& pictures() const { return m_pictures; }

    void loadView() override;

private:
    void buildLibraryGrid(UIView& root);
    void buildCameraView(UIView& root);
    void actionPick(UIButton* sender);
    void actionCancel(UIButton* sender);
    void pick(std::shared_ptr<UIImage> image);

    UIImagePickerControllerSourceType m_sourceType = UIImagePickerControllerSourceTypePhotoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<UIImagePickerControllerDelegate> m_delegate;
    std::vector<std::filesystem::path> m_pictures;
};

} // namespace lumora
