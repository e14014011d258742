/*
 * Adds to the album screen what the user's own album needs: uploading photos and opening the
 * matching gallery. An upload runs from the button through the source sheet and the system picker
 * to the edit screen, with the chosen source kept in a field between the steps. This controller
 * hands itself to the edit screen and the gallery as their refresh target, and its two reload
 * methods also notify the user centre if it still exists.
 */
#include "social/PhotosViewController.h"

#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "social/FGalleryViewController.h"
#include "social/PhotoRowCell.h"
#include "social/UploadPicEditViewController.h"

using namespace lumora;

void PhotosViewController::viewDidLoad()
{
    PhotoAlbumScreen::viewDidLoad();
    // Another user's album gets no upload button, so uploadBtn stays null there.
    if (isOther())
        return;
    uploadBtn = std::make_shared<UIButton>(CGRectMake(267.5, 0, 37, 44));
    uploadBtn->setImage(UIImage::imageNamed("photos_uploadbtnn.png"), UIControlStateNormal);
    uploadBtn->setImage(UIImage::imageNamed("photos_uploadbtnp.png"), UIControlStateHighlighted);
    uploadBtn->addTarget(std::static_pointer_cast<PhotosViewController>(shared_from_this()),
                         &PhotosViewController::actionUpload, UIControlEventTouchUpInside);
    if (m_titleView)
        m_titleView->addSubview(uploadBtn);
    else
        view()->addSubview(uploadBtn);
}

void PhotosViewController::actionUpload(UIButton*)
{
    auto sheet = std::make_shared<UIActionSheet>(
        "上传照片", std::static_pointer_cast<UIActionSheetDelegate>(std::static_pointer_cast<PhotosViewController>(shared_from_this())),
        "取消", "", std::vector<std::string>{"相机拍摄", "手机相册"});
    sheet->showInView(view().get());
}

void PhotosViewController::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex)
{
    if (buttonIndex == actionSheet->cancelButtonIndex())
        return;
    // Counted from the first button that isn't cancel: 0 is the camera, 1 the photo library.
    const int choice = buttonIndex - actionSheet->firstOtherButtonIndex();
    if (choice == 0) {
        // The camera is checked before a picker is made, as a device may lack one; the picker
        // can't be given a source type that isn't available.
        if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera)) {
            auto alert = std::make_shared<UIAlertView>("", "没摄像头可用", std::weak_ptr<UIAlertViewDelegate>(), "确定");
            alert->show();
            return;
        }
        m_sourceType = UIImagePickerControllerSourceTypeCamera;
    } else {
        m_sourceType = UIImagePickerControllerSourceTypePhotoLibrary;
    }
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(
        std::static_pointer_cast<PhotosViewController>(shared_from_this())));
    picker->setAllowsEditing(false);
    picker->setSourceType(static_cast<UIImagePickerControllerSourceType>(m_sourceType));
    presentViewController(picker, true);
}

void PhotosViewController::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                             const PickedMedia& info)
{
    auto upload = std::make_shared<UploadPicEditViewController>();
    upload->setImage(info.originalImage);
    upload->setIsPhoto(true);
    upload->setSourcetype(m_sourceType);
    auto self = std::static_pointer_cast<PhotosViewController>(shared_from_this());
    upload->setPhotoRefresh(std::static_pointer_cast<LoginRefresh>(self));
    // The edit screen is presented from the completion, after the picker has gone, because a
    // controller can't present a second one while the first is still up. The captures keep both
    // controllers alive until then.
    picker->dismissViewControllerAnimated(true, [self, upload] { self->presentViewController(upload, false); });
}

// A new photo isn't in the local list yet, so the data is requested again, unlike in
// photoReloadData.
void PhotosViewController::uploadPhotoReloadData()
{
    startAsyncRequestData(true);
    if (auto centre = m_userCenterRefresh.lock())
        centre->userCenterRefresh();
}

// Only redraws the table from the records already held, without a request; this is enough when the
// shared list itself has been changed.
void PhotosViewController::photoReloadData()
{
    m_tableView->reloadData();
    if (auto centre = m_userCenterRefresh.lock())
        centre->userCenterRefresh();
}

std::shared_ptr<PhotoRowCell> PhotosViewController::makeCell() const { return std::make_shared<PhotosCell>(); }

// The gallery gets this album in two roles: as its photo source and as the receiver of refreshes.
std::shared_ptr<PhotoGalleryScreen> PhotosViewController::makeGallery()
{
    auto self = std::static_pointer_cast<PhotosViewController>(shared_from_this());
    auto gallery = FGalleryViewController::initWithPhotoSource(std::static_pointer_cast<FGalleryViewControllerDelegate>(self));
    gallery->setDelegateRefresh(std::static_pointer_cast<LoginRefresh>(self));
    return gallery;
}
