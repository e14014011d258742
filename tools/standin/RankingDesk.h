#pragma once
#include "tools/standin/ServiceMethods.h"

namespace lumora {

// The rankings: stars and rich users for each period, the gifts' week stars of this and last
// week in pages, a star's places in the gifts' week ranking, and a room's fans for each list.
// The stars ranked are the home's stars (same name, room and live state), the rich users and
// fans are patrons (Patrons.h). Every list is generated, the same on every call, and begins
// with other people for each period, week and star, so a reply shown under the wrong title is
// visible. A few photos point to a missing picture.
class RankingDesk {
public:
    // This week has 37 gifts (pages of 15, 15 and 7), last week exactly 15.
    static constexpr int kThisWeekGifts = 37;
    static constexpr int kLastWeekGifts = 15;

    explicit RankingDesk(ServiceMethods& methods);
};

} // namespace lumora
