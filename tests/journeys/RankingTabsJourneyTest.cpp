// The rankings' tabs in the real program.
#include "tests/journeys/Journey.h"

#include "tests/testkit/DroppingProxy.h"

#include <atomic>
#include <memory>

namespace lumora {

using RankingTabsJourney = Journey;

// The gift week stars' second page is lost once: its failure stays in the footer across a visit
// to the stars, which open at their own top, and only the tap on it asks again; the gifts are
// found again where they were left.
TEST_F(RankingTabsJourney, EachTabKeepsItsFooterAndOpensAtItsTopOrWhereItWasLeft)
{
    auto giftPages = std::make_shared<std::atomic<int>>(0);
    ::testkit::DroppingProxy network(service.port(), [giftPages](const std::string&, const std::string& body) {
        return body.find("getNowWeekCharts") != std::string::npos && ++*giftPages == 2;
    });
    play("ranking-tabs.steps", {"--web-root", network.root()});

    EXPECT_EQ(network.dropped(), 1);
    EXPECT_EQ(calls("MobileService.GiftWeekStarService.getNowWeekCharts").size(), 3u)
        << "the first page, the second whose answer was lost, and the second again at the tap: no switch asks";
}

} // namespace lumora
