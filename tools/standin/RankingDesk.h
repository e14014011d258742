#pragma once
#include "tools/standin/ServiceMethods.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace lumora {

// The rankings: stars and rich users for each period, the gifts' week stars of this and last
// week in pages, a star's places in the gifts' week ranking, and a room's fans for each list.
// Every list is generated, the same on every call, and differs by period, week and star, so a
// reply shown under the wrong title is visible. Photos point below img/ except a few that point
// to a missing picture.
class RankingDesk {
public:
    // This week has 37 gifts (pages of 15, 15 and 7), last week exactly 15.
    static constexpr int kThisWeekGifts = 37;
    static constexpr int kLastWeekGifts = 15;

    explicit RankingDesk(ServiceMethods& methods);

    // A user of any ranking list (a star, a rich user or a gift's week star) as a user record
    // with the name, photo, levels and room the list shows (a star's with `isLiving`); nothing
    // for an id no list holds.
    static std::optional<nlohmann::json> listedUser(const std::string& userId);
    // The row of the star ranked with this room (its own room, which no home list names), or
    // nothing.
    static std::optional<nlohmann::json> rankedStarOfRoom(const std::string& roomId);
    // Whether the star of a star-ranking row is live now: all but every fourth of a list.
    static bool isLive(const nlohmann::json& starRow);
};

} // namespace lumora
