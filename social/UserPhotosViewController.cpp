/*
 * Supplies the album screen with what differs for another user's album: where a photo's addresses
 * are found, the row cell and the gallery.
 */
#include "social/UserPhotosViewController.h"

#include "social/CFGalleryViewController.h"
#include "social/PhotoRowCell.h"

std::optional<std::string> UserPhotosViewController::photoGalleryUrlForPhotoSize(PhotoGalleryScreen*, int size,
                                                                                 unsigned index)
{
    if (size == FGalleryPhotoSizeFullsize)
        return recordText(index, "url");
    if (size == FGalleryPhotoSizeThumbnail)
        return recordText(index, "urlThumb");
    return std::nullopt;
}

std::shared_ptr<PhotoRowCell> UserPhotosViewController::makeCell() const { return std::make_shared<UserPhotosCell>(); }

std::shared_ptr<PhotoGalleryScreen> UserPhotosViewController::makeGallery()
{
    // The first cast goes down to this class, because only from there can the pointer convert to
    // the gallery's delegate type.
    return CFGalleryViewController::initWithPhotoSource(
        std::static_pointer_cast<FGalleryViewControllerDelegate>(std::static_pointer_cast<UserPhotosViewController>(shared_from_this())));
}
