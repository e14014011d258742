#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumora {

// Users' album photos, in the order the album lists them: the photo list in pages, praise and
// its cancel (one praise per user and photo), and the owner's delete. A user it has not seen is
// seeded with the photos of the profile desk's record. Every photo's pictures are drawn for it
// under the image host: the full picture at img/album/<photoId>.png, the thumbnail at
// img/album/thumb/<photoId>.png. Praise and delete need a session's user. Thread-safe.
class PhotoDesk {
public:
    // The profile of a user (its "photos" give the first photos), or nothing for an unknown id.
    using Profiles = std::function<std::optional<nlohmann::json>(const std::string& userId)>;

    // The thumbnail address of a photo drawn by the desk: the profile's strip and the album show
    // the same picture.
    static std::string thumbUrl(const std::string& photoId);

    static constexpr int kFullWidth = 600;
    static constexpr int kFullHeight = 450;
    static constexpr int kThumbWidth = 188;
    static constexpr int kThumbHeight = 144;

    PhotoDesk(ServiceMethods& methods, Profiles profiles);

    // Gives the user `count` photos, "<userId>-1" to "<userId>-<count>", in place of any.
    void setPhotos(const std::string& userId, int count);
    // The photo records of a user as the list shows them to nobody in particular.
    std::vector<nlohmann::json> photosOf(const std::string& userId);
    // Puts an uploaded photo (its record as the upload desk made it) first in the user's album.
    void addPhoto(const std::string& userId, const nlohmann::json& uploaded);
    // Sets a photo's comment count, as comments written elsewhere would.
    void setDiscussCount(const std::string& photoId, int count);
    bool praisedBy(const std::string& photoId, const std::string& userId) const;

private:
    struct Photo {
        std::string photoId;
        std::set<std::string> praisers;
        int discussCount = 0;
        std::string url; // an uploaded picture's address; empty for a drawn one
    };

    nlohmann::json photoList(const MethodCall& call);
    nlohmann::json praise(const MethodCall& call, bool on);
    nlohmann::json delPhoto(const MethodCall& call);

    // Lock held. Null for a user nobody knows.
    std::vector<Photo>* album(const std::string& userId);
    // Lock held. The photo and its owner, or nothing.
    std::optional<std::pair<std::string, size_t>> find(const std::string& photoId);
    // Lock held. The refusal of a call without a session's user or for an unknown photo;
    // otherwise nothing, and `at` gets the photo's owner and place.
    std::optional<nlohmann::json> callersPhoto(const MethodCall& call, std::pair<std::string, size_t>* at);
    nlohmann::json record(const std::string& owner, const Photo& photo, const std::string& caller) const;

    Profiles m_profiles;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Photo>> m_albums;
};

// The PNG of an album picture for a path below the image host, or nothing when the path is
// no album picture.
std::optional<std::string> albumPicture(const std::string& pathBelowImageHost);

} // namespace lumora
