#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableViewCell.h"
#include "social/PhotoGalleryScreen.h"

#include <memory>

class PhotoAlbumScreen;

// One thumbnail slot of a row: the placeholder, whose tag is the photo's index (-1 for an
// empty slot), and the thumbnail over it.
class PhotoSlotButton : public lumora::UIButton {
public:
    PhotoSlotButton(const lumora::CGRect& frame, std::shared_ptr<lumora::UIImage> placeholderImage);
    std::shared_ptr<lumora::UIImageView> placeholder;
    std::shared_ptr<lumora::UIImageView> thumbnail;
};

// A row of an album: three thumbnails of 93 x 72 points, each a button holding the placeholder
// and the thumbnail. The placeholder's tag is the photo's index in the list, -1 on an empty slot.
class PhotoRowCell : public lumora::UITableViewCell {
public:
    static constexpr int kFirstButtonTag = 10000;
    static constexpr lumora::CGSize kThumbPixels{188, 144};

    explicit PhotoRowCell(std::shared_ptr<lumora::UIImage> placeholder);

    // Fills the row's three slots from the list; a tap on a filled slot reaches the album.
    static std::shared_ptr<PhotoRowCell> makeWithCell(std::shared_ptr<PhotoRowCell> cell, const PhotoRecords& photoList,
                                                      int indexrow, const std::shared_ptr<PhotoAlbumScreen>& target);

    PhotoSlotButton* slot(int i) const;
};

// The own album's row: its placeholder comes from the application bundle.
class PhotosCell : public PhotoRowCell {
public:
    PhotosCell();
};

// Another user's album's row: its placeholder comes from the resource bundle.
class UserPhotosCell : public PhotoRowCell {
public:
    UserPhotosCell();
};
