#pragma once
#include <optional>
#include <string>

class PhotoGalleryScreen;

enum FGalleryPhotoSourceType { FGalleryPhotoSourceTypeNetwork = 0, FGalleryPhotoSourceTypeLocal = 1 };
enum FGalleryPhotoSize { FGalleryPhotoSizeThumbnail = 0, FGalleryPhotoSizeFullsize = 1 };

// What a photo gallery asks its data source (the album that opened it). The count is asked
// afresh whenever it is needed, so the gallery follows a list that changes under it.
class FGalleryViewControllerDelegate {
public:
    virtual ~FGalleryViewControllerDelegate() = default;
    virtual int numberOfPhotosForPhotoGallery(PhotoGalleryScreen* gallery) = 0;
    // An FGalleryPhotoSourceType; any other value is a fault of the data source.
    virtual int photoGallerySourceTypeForPhotoAtIndex(PhotoGalleryScreen* gallery, unsigned index) = 0;
    virtual std::optional<std::string> photoGalleryCaptionForPhotoAtIndex(PhotoGalleryScreen*, unsigned)
    {
        return std::nullopt;
    }
    // A path below the application bundle, for a local photo.
    virtual std::optional<std::string> photoGalleryFilePathForPhotoSize(PhotoGalleryScreen*, int size, unsigned index)
    {
        return std::nullopt;
    }
    virtual std::optional<std::string> photoGalleryUrlForPhotoSize(PhotoGalleryScreen*, int size, unsigned index)
    {
        return std::nullopt;
    }
};

// Another user's gallery asks the same questions.
using CFGalleryViewControllerDelegate = FGalleryViewControllerDelegate;
