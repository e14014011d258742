#pragma once
#include "tools/standin/ReceivedRequest.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

class ServiceMethods;

// The pictures users upload in multipart calls of MServices.php. `PhotoService.uploadPhoto`
// keeps the file part "photo" as a new photo of the caller (a PNG or JPEG; anything else is
// refused) and answers its photo record; an avatar change (`UserService.setUserInfo` with the
// file part "userLogoInfo") keeps the picture under the avatar address that the caller's record
// now names. The kept pictures are served under the web root as they were received.
// Thread-safe.
class UploadDesk {
public:
    using UploadedFiles = std::map<std::string, ReceivedFile>;
    // Whether a user id is known to the service.
    using KnownUser = std::function<bool(const std::string& userId)>;
    // Told of every photo kept, with its record, so that the album lists can show it.
    using PhotoAdded = std::function<void(const std::string& userId, const nlohmann::json& record)>;

    UploadDesk(KnownUser knownUser, PhotoAdded photoAdded);

    // Answers uploadPhoto on `methods` from now on.
    void registerWith(ServiceMethods& methods);

    // Keeps `picture` as a new photo of the user and answers its record: `photoId`, `userId`,
    // `url` and `urlThumb` (under "${WEB_ROOT}"), `praiseCount` and `discussCount` 0,
    // `hasParise` 0.
    nlohmann::json addPhoto(const std::string& userId, std::string picture);
    // The photo records kept for a user, oldest first.
    std::vector<nlohmann::json> photosOf(const std::string& userId) const;
    // Keeps the avatar picture at the address `logoUrl` ("${WEB_ROOT}img/avatar/...").
    void keepAvatar(const std::string& logoUrl, std::string picture);
    // The picture kept at a path of the web root ("/img/upload/..."), if any.
    std::optional<std::string> picture(const std::string& path) const;

    static bool isPicture(const std::string& bytes);

private:
    nlohmann::json uploadPhoto(const std::string& caller, const UploadedFiles* files);

    const KnownUser m_knownUser;
    const PhotoAdded m_photoAdded;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<nlohmann::json>> m_photos; // user id -> records
    std::map<std::string, std::string> m_pictures;               // path -> bytes
    int m_lastPhoto = 0;
};

} // namespace lumora
