#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIImage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lumora {

// The refusal of an application that may not write into the photo album.
inline constexpr const char* kAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
inline constexpr long kAssetsLibraryAccessUserDeniedError = -3310;
// Saves that fail here: no picture to save, or a folder that cannot take the file.
inline constexpr const char* kPhotoAlbumErrorDomain = "lumora.photoalbum";
enum PhotoAlbumErrorCode : long { PhotoAlbumErrorNoImage = 1, PhotoAlbumErrorWriteFailed = 2 };

// Called once the save has ended, with the image saved and the failure, if any.
using PhotoAlbumSaveCompletion = std::function<void(const std::shared_ptr<UIImage>& image, const std::optional<Error>& error)>;

// Writes the picture into the photo album: a new PNG file in the image picker's photo library
// folder, so that the picker offers it afterwards. The completion runs on a later turn of the
// main loop, never inline, and keeps what it captures alive until then.
void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<UIImage> image, PhotoAlbumSaveCompletion completion);

// Whether the user has let the application write into the photo album (granted by default);
// refused, every save ends in kAssetsLibraryAccessUserDeniedError.
namespace PhotoAlbumAccess {
void setDenied(bool denied);
bool isDenied();
} // namespace PhotoAlbumAccess

} // namespace lumora
