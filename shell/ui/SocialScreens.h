#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "shell/ui/InstalledCall.h"
#include "shell/ui/LoginRefresh.h"

#include <memory>
#include <string>

// The photo albums, message boards and the avatar upload that the profiles open. The
// start-up installs their makers.
namespace SocialScreens {

// Whose the own board is that the user centre slides in, and whom it tells.
struct BoardSetup {
    std::string userId;
    bool isOther = false;
    // The user centre: told when the board has slid out, and of comments added.
    std::weak_ptr<lumora::UIViewController> opener;
    // Told userCenterRefresh after an entry was sent to another user's board.
    std::weak_ptr<LoginRefresh> refresh;
};

// Sets up the board that the registry keeps; a screen of another kind is left as it is.
inline InstalledCall<void(lumora::UIViewController& board, const BoardSetup& setup)> setUpOwnBoard;
// The user centre's album of a user; `refresh` is told userCenterRefresh after it changed.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId, bool isOther,
                                                               std::weak_ptr<LoginRefresh> refresh)>
    album;
// Another user's album, which only shows.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId)> otherAlbum;
// Another user's board, over `preView`, that user's page.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId,
                                                               std::weak_ptr<lumora::UIViewController> preView)>
    otherBoard;
// The screen that uploads a picked picture as the avatar (`sourceType` 1 camera, 0 photo
// library, for choosing again); `photoRefresh` hears of the upload.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(std::shared_ptr<lumora::UIImage> image, int sourceType,
                                                               std::weak_ptr<LoginRefresh> photoRefresh)>
    avatarUpload;

} // namespace SocialScreens
