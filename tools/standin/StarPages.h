#pragma once
#include "tools/standin/ServiceMethods.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The stars of the home lists, made up per list type: pages of the size asked (81 by the
// client), where each page after the first begins with the last stars of the page before (as
// if they had moved down while the user scrolled) and the last page is short. Also the week's
// recommended stars and the search by name or room id. A star's name, photo, level, room and
// fans follow from his id alone, so that every list, ranking and search shows him alike. Photos
// are addresses below the image host that StarPhotos answers, in several sizes, one of them
// broken. A star's `viewerNum` in the lists is its room's audience now; the follow list holds
// the stars the caller follows.
class StarPages {
public:
    // How many ids each page after the first repeats from the page before.
    static constexpr int kRepeated = 3;

    // How many are in a room now.
    using Audience = std::function<long long(const std::string& roomId)>;
    // The users a user follows, oldest first.
    using Followed = std::function<std::vector<std::string>(const std::string& userId)>;

    StarPages(ServiceMethods& methods, Audience audience, Followed followed);

    // The list of a home-list call: "popular", "live1" to "live5", "manager", "history", and
    // "follow", the stars the demo user's seeded follows name (the follow list a caller gets is
    // that caller's own).
    static nlohmann::json page(const std::string& list, int page, int pageSize);
    // The stars whose nickname contains the text or whose room id is the text.
    static nlohmann::json search(const std::string& text);
    // How many different stars a list holds.
    static int listSize(const std::string& list);
    // The star some list names with this room, or with this user id; nothing for a star no
    // list holds. A star is the same in every list and on every page.
    static std::optional<nlohmann::json> starOfRoom(const std::string& roomId);
    static std::optional<nlohmann::json> starOfUser(const std::string& userId);
    // A listed star as a user record (name, photo, level, fans; no follows), or nothing.
    static std::optional<nlohmann::json> userRecord(const std::string& userId);

private:
    // The success reply of a list of stars, each with its room's audience.
    nlohmann::json listed(nlohmann::json stars) const;
    // A page of the stars the session's user follows, in the order followed.
    nlohmann::json followedPage(const std::string& sid, int page, int pageSize) const;

    const ServiceMethods& m_methods;
    const Audience m_audience;
    const Followed m_followed;
};

// The pictures behind the stars' photo addresses: "star/<w>x<h>/<id>.png" is a PNG of that
// size in pixels, "star/broken/<id>.png" bytes that are no picture; nothing for other paths.
std::optional<std::string> starPhoto(const std::string& pathBelowImageHost);

} // namespace lumora
