/*
 * Saves a picture as a new numbered PNG and reports the outcome later. The checks and the file
 * writing run inside the call itself, and only the completion waits for a later turn of the main
 * loop. A name is first claimed by creating an empty file, which the PNG writer then fills. The
 * refusal flag is one value shared by the whole program.
 */
#include "platform/ui/photos/PhotoAlbumSave.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImagePickerController.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lumora {
namespace {

bool& photoAlbumDenied()
{
    static bool denied = false;
    return denied;
}

Error photoAlbumError(const char* domain, long code, const char* text)
{
    return Error{domain, code, {{"description", text}}};
}

// Claims a new name in the folder without ever replacing a picture that is there.
std::optional<std::filesystem::path> photoAlbumNewFile(const std::filesystem::path& folder)
{
    std::error_code ignored;
    // A folder that cannot be made is not reported here: the open below then fails and ends the
    // search.
    std::filesystem::create_directories(folder, ignored);
    // The lowest free number wins, so a deleted picture's number is used again; past 9999 the
    // names simply grow to five digits.
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", n);
        const auto path = folder / name;
        // O_EXCL makes the check and the creation one step, so two savers cannot claim the same
        // name.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Error> photoAlbumWrite(const UIImage* image)
{
    // Refusal is checked first, so a refused save without an image reports the refusal and touches
    // no folder.
    if (PhotoAlbumAccess::isDenied())
        return photoAlbumError(kAssetsLibraryErrorDomain, kAssetsLibraryAccessUserDeniedError, "User denied access");
    if (!image)
        return photoAlbumError(kPhotoAlbumErrorDomain, PhotoAlbumErrorNoImage, "No image to save");
    const auto path = photoAlbumNewFile(UIImagePickerController::photoLibraryFolder());
    if (!path)
        return photoAlbumError(kPhotoAlbumErrorDomain, PhotoAlbumErrorWriteFailed, "The photo album cannot be written");
    if (!image->writePNG(path->string())) {
        std::error_code ignored;
        // Takes back the claimed name, or a failed save would leave an empty or partial file among
        // the pictures.
        std::filesystem::remove(*path, ignored);
        return photoAlbumError(kPhotoAlbumErrorDomain, PhotoAlbumErrorWriteFailed, "The photo album cannot be written");
    }
    return std::nullopt;
}

} // namespace

void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<UIImage> image, PhotoAlbumSaveCompletion completion)
{
    auto error = photoAlbumWrite(image.get());
    RunLoop::main().post([image = std::move(image), error = std::move(error), completion = std::move(completion)] {
        if (completion)
            completion(image, error);
    });
}

void PhotoAlbumAccess::setDenied(bool denied) { photoAlbumDenied() = denied; }
bool PhotoAlbumAccess::isDenied() { return photoAlbumDenied(); }

} // namespace lumora
