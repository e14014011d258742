#pragma once
#include "social/PhotoAlbumScreen.h"

// Another user's album, presented over that user's page: it only shows. A refresh that finds
// no photos leaves the ones shown.
class UserPhotosViewController : public PhotoAlbumScreen {
public:
    // Dismisses the album, without animation.
    void actionBack(lumora::UIButton* sender) override { dismissViewControllerAnimated(false); }

    std::optional<std::string> photoGalleryUrlForPhotoSize(PhotoGalleryScreen*, int size, unsigned index) override;

protected:
    bool keepsListOnEmptyFreshPage() const override { return true; }
    std::shared_ptr<PhotoRowCell> makeCell() const override;
    std::shared_ptr<PhotoGalleryScreen> makeGallery() override;
};
