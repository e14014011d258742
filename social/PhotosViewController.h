#pragma once
#include "platform/ui/UIImagePickerController.h"
#include "shell/ui/LoginRefresh.h"
#include "social/PhotoAlbumScreen.h"

#include <memory>

// A user's album, presented by the user centre: the own one takes uploads and hears of the
// gallery's deletes; another user's only shows.
class PhotosViewController : public PhotoAlbumScreen,
                            public LoginRefresh,
                            public lumora::UIActionSheetDelegate,
                            public lumora::UIImagePickerControllerDelegate {
public:
    // Told userCenterRefresh after the album changed (not kept alive by it).
    void setUserCenterRefresh(std::weak_ptr<LoginRefresh> refresh) { m_userCenterRefresh = std::move(refresh); }
    // The picker source last chosen: 1 camera, 0 photo library.
    int sourceType() const { return m_sourceType; }

    std::shared_ptr<lumora::UIButton> uploadBtn;

    void viewDidLoad() override;
    void actionUpload(lumora::UIButton* sender);
    void actionSheetClickedButtonAtIndex(lumora::UIActionSheet* actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(lumora::UIImagePickerController* picker,
                                                            const lumora::PickedMedia& info) override;
    // An upload finished: the album is read again from its first page.
    void uploadPhotoReloadData() override;
    // The gallery deleted a photo from the shared list.
    void photoReloadData() override;

    // Every size of a photo is its full picture.
    std::optional<std::string> photoGalleryUrlForPhotoSize(PhotoGalleryScreen*, int, unsigned index) override
    {
        return recordText(index, "url");
    }

protected:
    bool keepsListOnEmptyFreshPage() const override { return false; }
    std::shared_ptr<PhotoRowCell> makeCell() const override;
    std::shared_ptr<PhotoGalleryScreen> makeGallery() override;

private:
    std::weak_ptr<LoginRefresh> m_userCenterRefresh;
    int m_sourceType = 0;
};
